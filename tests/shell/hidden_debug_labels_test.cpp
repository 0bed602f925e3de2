// The debug display's value labels take their values at every sweep of the watched unit even
// while the display is off; a later battle with the display on starts from those values.
#include "base/battle_port.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

class HiddenDebugLabelsTest : public QObject {
    Q_OBJECT
private slots:
    void values_given_while_hidden_show_with_the_labels();
};

void HiddenDebugLabelsTest::values_given_while_hidden_show_with_the_labels() {
    Game game;
    game.open();
    cybrawl::BattlePort& port = *game.window->battle().port;
    BattlePicture* picture = game.window->battle_mode_screen()->picture();
    game.window->show_battle_mode();

    port.show_debug_labels(false);
    port.update_debug_display({"hunt:", "goto hunt", "7", "on", "enemy"});
    // A sweep on a line without ":" leaves the routine as it was.
    port.update_debug_display({"", "scan north", "3", "off", "barrier"});
    port.show_debug_labels(true);
    QCOMPARE(picture->debug_value(0), QString("hunt:"));
    QCOMPARE(picture->debug_value(1), QString("scan north"));
    QCOMPARE(picture->debug_value(2), QString("3"));
    QCOMPARE(picture->debug_value(3), QString("off"));
    QCOMPARE(picture->debug_value(4), QString("barrier"));

    // Shown again later with no sweep in between: the routine stays, nothing is replayed.
    port.update_debug_display({"", "turn left", "5", "on", "nothing"});
    port.show_debug_labels(false);
    port.show_debug_labels(true);
    QCOMPARE(picture->debug_value(0), QString("hunt:"));
    QCOMPARE(picture->debug_value(1), QString("turn left"));
}

QTEST_MAIN(HiddenDebugLabelsTest)
#include "hidden_debug_labels_test.moc"
