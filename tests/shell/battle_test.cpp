// Whole battles started from the setup screen at full speed: the load, the battle, the summary
// button, the summary screen, saving it, the Debug Watch, pausing and stepping, and the ways a
// battle is cut short. Every battle runs from the event loop while the test waits.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/debug_watch_overlay.h"
#include "shell/load_overlay.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"
#include "shell/value_field.h"
#include "shell/title_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

class BattleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_battle_ends_on_the_summary_screen();
    void the_debug_display_follows_the_watched_unit();
    void a_map_without_its_checksum_returns_to_setup();
    void a_stopped_load_plays_no_battle();
    void a_stopped_load_plays_no_battle_data();
    void a_running_battle_stops_on_request();
    void a_running_battle_stops_on_request_data();
    void a_paused_battle_moves_one_pass_per_step();
    void the_battle_screen_answers_the_keyboard();
    void the_fastest_load_lays_many_cells_per_redraw();

private:
    // Starts a battle of two samples on `map` and returns when it has ended.
    void start(const QString& map);
    void fill_battle_list(const QString& map);
    // Runs `action` once, from the event loop between two passes of the running battle.
    void during_battle(std::function<void()> action);

    Game* game = nullptr;
    MainWindow* w = nullptr;
};

void BattleTest::init() {
    game = new Game;
    QVERIFY(QFile::copy(sample_path("hunter.ai"), game->path("hunter.ai")));
    QVERIFY(QFile::copy(sample_path("sniper.ai"), game->path("sniper.ai")));
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    game->open();
    w = game->window.get();
    w->battle_mode_screen()->speed()->setValue(BattleModeScreen::kFastest);
    QTest::mouseClick(w->title_screen()->start_button(), Qt::LeftButton);
}

void BattleTest::cleanup() {
    delete game;
    game = nullptr;
}

void BattleTest::fill_battle_list(const QString& map) {
    SetupScreen* setup = w->setup_screen();
    QCOMPARE(item_texts(setup->ai_list()), QStringList({"HUNTER.AI", "SNIPER.AI", ""}));
    double_click_row(setup->ai_list(), 0);
    double_click_row(setup->ai_list(), 1);
    setup->map_box()->setText(map);
    QVERIFY(setup->start_button()->isEnabled());
}

void BattleTest::start(const QString& map) {
    fill_battle_list(map);
    QSignalSpy finished(w, &MainWindow::battle_finished);
    QTest::mouseClick(w->setup_screen()->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    QCOMPARE(finished.count(), 1);
}

void BattleTest::during_battle(std::function<void()> action) {
    auto* timer = new QTimer(w);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, w, [this, timer, action] {
        if (w->battle().state.battle_running != 1 || w->battle().pass_count < 1) return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

void BattleTest::a_battle_ends_on_the_summary_screen() {
    start("DEFAULT.DAT");  // the name "Locate" falls back to, in any letter case on disk
    QCOMPARE(game->messages, QStringList());
    QVERIFY(w->battle_mode_screen()->isVisible());
    QVERIFY(!w->load_overlay()->isVisible());
    QCOMPARE(w->load_overlay()->progress()->value(), 1540);  // 1440 cells and 10 for each of ten slots
    QVERIFY(w->windowTitle().startsWith("Cybrawl (Click: "));

    // The picture shows the drawn map: no black cell left in the middle of it.
    const QImage& shown = w->battle_mode_screen()->picture()->shown();
    QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(Qt::black));

    QVERIFY(!w->battle_mode_screen()->picture()->debug_labels_visible());

    QPushButton* summary_button = w->battle_mode_screen()->picture()->summary_button();
    QVERIFY(summary_button->isVisible());
    QCOMPARE(summary_button->text(), QString("Battle Complete Click here to see Summary"));
    QTest::mouseClick(summary_button, Qt::LeftButton);
    QVERIFY(w->summary_screen()->isVisible());
    QVERIFY(!w->battle_mode_screen()->isVisible());

    const std::string& summary = w->battle().summary_text;
    QString shown_text = latin1_text(summary);
    shown_text.replace("\r\n", "\n");
    QCOMPARE(w->summary_screen()->text()->toPlainText(), shown_text);
    for (const char* part : {"Battle number:               1\n", "Battle Map:                  DEFAULT.DAT\n",
                             "Battle Results:\n", "1st Place      ", "Battle play by play:\n", "End of Battle sequence\n"})
        QVERIFY2(shown_text.contains(part), part);

    // "Save to file" writes the text and one more line end into the working folder.
    QCOMPARE(w->summary_screen()->file_box()->text(), QString("summary.txt"));
    QTest::mouseClick(w->summary_screen()->save_button(), Qt::LeftButton);
    QCOMPARE(read_file(game->path("summary.txt")), QByteArray::fromStdString(summary + "\r\n"));

    QTest::mouseClick(w->summary_screen()->debug_watch_button(), Qt::LeftButton);
    QVERIFY(w->debug_watch_overlay()->isVisible());
    QCOMPARE(w->debug_watch_overlay()->text()->toPlainText(), latin1_text(w->battle().debug_watch).replace("\r\n", "\n"));
    // Neither sample has "debug on": the blank trace says why, naming the watched unit.
    QVERIFY(w->battle().debug_watch.empty());
    const QString hint = w->debug_watch_overlay()->text()->placeholderText();
    QVERIFY2(hint.contains("\"debug on\"") && hint.contains("unit 1"), qPrintable(hint));
    QTest::mouseClick(w->debug_watch_overlay()->cancel_button(), Qt::LeftButton);
    QVERIFY(!w->debug_watch_overlay()->isVisible());

    QTest::mouseClick(w->summary_screen()->close_button(), Qt::LeftButton);
    QVERIFY(w->setup_screen()->isVisible());
    QCOMPARE(w->windowTitle(), QString("Cybrawl"));  // not the battle's "(Click: N)"
    // "Last Battle Summary" shows the same summary again.
    QTest::mouseClick(w->setup_screen()->last_summary_button(), Qt::LeftButton);
    QCOMPARE(w->summary_screen()->text()->toPlainText(), shown_text);
}

void BattleTest::the_debug_display_follows_the_watched_unit() {
    auto* debug_box = child<QCheckBox>(w->setup_screen(), "debug_box");
    QTest::mouseClick(debug_box, Qt::LeftButton, {}, QPoint(8, debug_box->height() / 2));
    QVERIFY(w->battle().settings.debug_display);
    child<QLineEdit>(w->setup_screen(), "debug_unit_box")->setText("2");
    start("default.dat");
    BattlePicture* picture = w->battle_mode_screen()->picture();
    QVERIFY(picture->debug_labels_visible());
    // Unit 2's last command and state: its shield is "on" or "off", its scan one of the scan words.
    QVERIFY(!picture->debug_value(1).isEmpty());
    QVERIFY(QStringList({"on", "off"}).contains(picture->debug_value(3)));
    QVERIFY(QStringList({"barrier", "enemy", "mine", "friend", "flag", "nothing", "self"}).contains(picture->debug_value(4)));
    QCOMPARE(picture->debug_value(2), QString::number(w->battle().state.unit(2).random_value));
}

void BattleTest::a_map_without_its_checksum_returns_to_setup() {
    write_file(game->path("broken.map"), QByteArray(1440, '0') + "\r\nchksum=1\r\n");
    start("broken.map");
    QCOMPARE(game->messages, QStringList({"CheckSum Failure: This map was not created with the map editor."}));
    QVERIFY(w->setup_screen()->isVisible());
    QVERIFY(!w->battle_mode_screen()->isVisible());
    QVERIFY(!w->load_overlay()->isVisible());
    QVERIFY(w->battle().summary_text.empty());
}

void BattleTest::a_stopped_load_plays_no_battle_data() {
    QTest::addColumn<bool>("close_window");
    QTest::newRow("Cancel on the load screen") << false;
    QTest::newRow("closing the window") << true;
}

void BattleTest::a_stopped_load_plays_no_battle() {
    QFETCH(bool, close_window);
    // The first yield of the load serves the request; the load still runs out its cells.
    QTimer::singleShot(0, w, [this, close_window] {
        QVERIFY(w->load_overlay()->isVisible());
        // Keys go to the load screen meanwhile: Esc does not stop the battle behind it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w->battle().state.battle_running, int16_t(1));
        if (close_window) w->close();
        else QTest::mouseClick(w->load_overlay()->cancel_button(), Qt::LeftButton);
    });
    start("default.dat");
    QCOMPARE(w->battle().state.battle_running, int16_t(0));
    QCOMPARE(w->setup_screen()->isVisible(), !close_window);
    QCOMPARE(w->isVisible(), !close_window);
    QVERIFY(!w->load_overlay()->isVisible());
    QCOMPARE(w->load_overlay()->progress()->value(), 1540);
    QVERIFY(w->battle().summary_text.empty());
    QCOMPARE(w->battle().pass_count, 0LL);
    QVERIFY(!w->battle_mode_screen()->picture()->summary_button()->isVisible());
    QCOMPARE(game->messages, QStringList());
}

void BattleTest::a_running_battle_stops_on_request_data() {
    QTest::addColumn<int>("how");  // 0 "Cancel Battle", 1 Esc on the picture, 2 closing the window
    QTest::addColumn<bool>("terminated_line");
    QTest::newRow("Cancel Battle") << 0 << true;
    QTest::newRow("Esc key") << 1 << false;
    QTest::newRow("closing the window") << 2 << false;
}

void BattleTest::a_running_battle_stops_on_request() {
    QFETCH(int, how);
    QFETCH(bool, terminated_line);
    long long passes_when_asked = -1;
    during_battle([&] {
        passes_when_asked = w->battle().pass_count;
        if (how == 0) QTest::mouseClick(w->battle_mode_screen()->cancel_button(), Qt::LeftButton);
        if (how == 1) QTest::keyClick(w->battle_mode_screen()->picture(), Qt::Key_Escape);
        if (how == 2) w->close();
    });
    start("default.dat");
    QVERIFY(passes_when_asked >= 1);
    // The request is read at the top of the next pass: the pass that served it was the last.
    QCOMPARE(w->battle().pass_count, passes_when_asked);
    const QString summary = latin1_text(w->battle().summary_text);
    QCOMPARE(summary.contains("Battle Terminated by User!"), terminated_line);
    QVERIFY(summary.contains("End of Battle sequence"));
    QCOMPARE(w->closing(), how == 2);
    QCOMPARE(w->isVisible(), how != 2);
    QCOMPARE(game->messages, QStringList());
}

// Paused, the battle holds before its next pass while the window goes on serving events; each
// "Step" lets exactly one pass through; "Resume" lets the rest run until "Cancel Battle".
void BattleTest::a_paused_battle_moves_one_pass_per_step() {
    fill_battle_list("default.dat");
    BattleModeScreen* mode = w->battle_mode_screen();
    QTest::mouseClick(w->setup_screen()->start_button(), Qt::LeftButton);
    // The click has returned with the load under way: the battle is not run inside it.
    QVERIFY(w->battle_active());
    QCOMPARE(w->battle().pass_count, 0LL);

    // Paused from the second pass's end, before a third can follow at full speed.
    w->pass_hook = [&] {
        if (w->battle().pass_count == 2) QTest::mouseClick(mode->pause_button(), Qt::LeftButton);
    };
    QTRY_VERIFY_WITH_TIMEOUT(w->paused(), 60000);
    const long long held = w->battle().pass_count;
    QCOMPARE(held, 2LL);
    QTest::qWait(200);
    QCOMPARE(w->battle().pass_count, held);
    QCOMPARE(mode->pass_label()->text(), QString("Click: 2"));

    for (long long steps = 1; steps <= 2; ++steps) {
        QTest::mouseClick(mode->step_button(), Qt::LeftButton);
        QTRY_COMPARE(w->battle().pass_count, held + steps);
        QTest::qWait(100);
        QCOMPARE(w->battle().pass_count, held + steps);
        QCOMPARE(mode->pass_label()->text(), QString("Click: %1").arg(held + steps));
        QVERIFY(w->paused());
    }

    // Resumed, the passes run on until "Cancel Battle", read at the top of the next pass.
    w->pass_hook = [&] {
        if (w->battle().pass_count == held + 6) QTest::mouseClick(mode->cancel_button(), Qt::LeftButton);
    };
    QTest::mouseClick(mode->pause_button(), Qt::LeftButton);
    QVERIFY(!w->paused());
    wait_until_battle_ends(*w);
    w->pass_hook = nullptr;
    QCOMPARE(w->battle().pass_count, held + 6);
    QVERIFY(w->battle().stop_reason == cybrawl::StopReason::CancelBattle);
    QVERIFY(latin1_text(w->battle().summary_text).contains("Battle Terminated by User!"));
    QVERIFY(mode->picture()->summary_button()->isVisible());
    QCOMPARE(game->messages, QStringList());
}

// Keys reach the picture (Space pauses), and Tab the controls below it: Step and the speed take
// keys too. The focused picture is framed. Once the battle is over Enter opens its summary, and
// Pause and Step have nothing left to do.
void BattleTest::the_battle_screen_answers_the_keyboard() {
    fill_battle_list("default.dat");
    w->setup_screen()->fuel()->box()->setText("60");  // a short battle to play to its end
    w->activateWindow();
    BattleModeScreen* mode = w->battle_mode_screen();
    BattlePicture* picture = mode->picture();
    w->pass_hook = [&] {
        if (w->battle().pass_count == 2) QTest::keyClick(picture, Qt::Key_Space);
    };
    QTest::mouseClick(w->setup_screen()->start_button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->paused(), 60000);
    w->pass_hook = nullptr;
    QCOMPARE(QApplication::focusWidget(), picture);
    const QPoint edge(0, picture->height() / 2);
    const QColor framed = picture->grab().toImage().pixelColor(edge);

    const auto tab_to = [](QWidget* target) {
        for (int press = 0; press < 10 && QApplication::focusWidget() != target; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    QVERIFY(tab_to(mode->step_button()));
    QVERIFY(picture->grab().toImage().pixelColor(edge) != framed);
    const long long held = w->battle().pass_count;
    QTest::keyClick(mode->step_button(), Qt::Key_Space);
    QTRY_COMPARE(w->battle().pass_count, held + 1);
    QVERIFY(tab_to(mode->speed()));
    QTest::keyClick(mode->speed(), Qt::Key_Left);
    QCOMPARE(mode->speed()->value(), BattleModeScreen::kFastest - 1);
    QTest::keyClick(mode->speed(), Qt::Key_End);
    QCOMPARE(mode->speed()->value(), BattleModeScreen::kFastest);
    QVERIFY(tab_to(mode->pause_button()));
    QTest::keyClick(mode->pause_button(), Qt::Key_Space);  // resume
    QVERIFY(!w->paused());

    wait_until_battle_ends(*w);
    QVERIFY(picture->summary_button()->isVisible());
    QVERIFY(!mode->pause_button()->isEnabled());
    QVERIFY(!mode->step_button()->isEnabled());
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(w->summary_screen()->isVisible());

    // The next battle can be paused and stepped again.
    QTest::mouseClick(w->summary_screen()->close_button(), Qt::LeftButton);
    w->pass_hook = [&] {
        if (w->battle().pass_count == 1) QTest::keyClick(picture, Qt::Key_Space);
    };
    QTest::mouseClick(w->setup_screen()->start_button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->paused(), 60000);
    w->pass_hook = nullptr;
    QVERIFY(mode->pause_button()->isEnabled());
    QVERIFY(mode->step_button()->isEnabled());
    QTest::keyClick(picture, Qt::Key_Space);  // resumed, then stopped
    QTest::keyClick(picture, Qt::Key_Escape);
    wait_until_battle_ends(*w);
}

// At the fastest speed the load is not held up by a redraw per map cell: between two turns of the
// event loop the load lays many cells.
void BattleTest::the_fastest_load_lays_many_cells_per_redraw() {
    QSet<int> seen;
    auto* watch = new QTimer(w);
    watch->setInterval(0);
    connect(watch, &QTimer::timeout, w, [&] {
        if (w->load_overlay()->isVisible()) seen.insert(w->load_overlay()->progress()->value());
    });
    watch->start();
    w->setup_screen()->fuel()->box()->setText("10");
    start("default.dat");
    watch->stop();
    QVERIFY(!seen.isEmpty());
    QVERIFY2(seen.size() < 1440 / 8, qPrintable(QString::number(seen.size())));
}

QTEST_MAIN(BattleTest)
#include "battle_test.moc"
