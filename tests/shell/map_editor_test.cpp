// The map editor driven by synthetic mouse events: painting by click and by drag, the palette,
// the caption, saving a map the battle accepts, and the maps that cannot be read or written.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "base/battle_display.h"
#include "maps/map_file.h"
#include "shell/map_canvas.h"
#include "shell/map_editor_screen.h"
#include "shell/setup_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

// The canvas is 720 x 512 pixels over 2880 x 2048 picture units: 4 units a pixel and cells of
// 64 units, so every pixel position below is an exact position in units.
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 512;
constexpr int kUnitsPerPixel = 4;
constexpr int kCellPixels = 16;

QPointF cell_centre(int column, int row) {
    return {column * kCellPixels + kCellPixels / 2.0, row * kCellPixels + kCellPixels / 2.0};
}

void move(MapCanvas* canvas, const QPointF& at, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

void click(MapCanvas* canvas, const QPointF& at) {
    move(canvas, at, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
}

QByteArray map_row(const QByteArray& codes) { return codes + QByteArray(45 - codes.size(), '0') + "\r\n"; }

}  // namespace

class MapEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void painted_map_saves_and_opens_again();
    void caption_follows_the_pointer();
    void caption_follows_the_pointer_data();
    void unreadable_and_unwritable_maps_are_reported();

private:
    void open_editor(const QString& map_name);
    void choose(char code);

    Game* game = nullptr;
    MainWindow* w = nullptr;
    MapEditorScreen* editor = nullptr;
    MapCanvas* canvas = nullptr;
};

void MapEditorTest::init() {
    game = new Game;
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    // Row 0 holds a tree, an unknown letter and a lower-case flag; the checksum is wrong.
    QByteArray arena = map_row("07qf");
    for (int row = 1; row < 32; ++row) arena += map_row("");
    write_file(game->path("arena.map"), arena + "chksum=1\r\n");
    game->open();
    w = game->window.get();
    w->enter_setup();
    editor = w->map_editor_screen();
    canvas = editor->canvas();
    canvas->resize(kCanvasWidth, kCanvasHeight);
    cybrawl::set_picture_scale(w->battle(), kCanvasWidth * kUnitsPerPixel, kCanvasHeight * kUnitsPerPixel);
}

void MapEditorTest::cleanup() {
    delete game;
    game = nullptr;
}

void MapEditorTest::open_editor(const QString& map_name) {
    w->setup_screen()->map_box()->setText(map_name);
    QTest::mouseClick(w->setup_screen()->map_editor_button(), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QVERIFY(!w->setup_screen()->isVisible());
}

void MapEditorTest::choose(char code) {
    QTest::mouseClick(editor->options_button(), Qt::LeftButton);
    QVERIFY(editor->palette()->isVisible());
    QTest::mouseClick(editor->palette_box(code), Qt::LeftButton);
}

void MapEditorTest::painted_map_saves_and_opens_again() {
    open_editor("arena.map");
    QVERIFY(game->messages.isEmpty());
    QVERIFY(!editor->palette()->isVisible());
    QCOMPARE(editor->file_label()->text(), QString("arena.map"));
    QCOMPARE(editor->object_label()->text(), QString("Object"));
    // Characters outside the code table open as blank cells.
    QCOMPARE(QByteArray::fromStdString(editor->editor().cells.substr(0, 5)), QByteArray("07000"));

    choose('Z');
    QCOMPARE(editor->object_label()->text(), QString("Unit Start"));
    click(canvas, cell_centre(3, 4));
    click(canvas, cell_centre(40, 28));
    QVERIFY(!editor->palette()->isVisible());  // moving over the canvas hides it
    choose('F');
    click(canvas, cell_centre(22, 16));

    // A left-button drag paints every cell it passes; beyond the map it stores nothing.
    choose('9');
    QCOMPARE(editor->object_label()->text(), QString("Mine"));
    for (int column = 10; column <= 13; ++column) move(canvas, cell_centre(column, 20), Qt::LeftButton);
    const std::string before_outside = editor->editor().cells;
    for (QPointF at : {cell_centre(45, 20), cell_centre(47, 33), QPointF(-20, 40)}) move(canvas, at, Qt::LeftButton);
    QCOMPARE(editor->editor().cells, before_outside);
    // A drag with two buttons held paints nothing either.
    move(canvas, cell_centre(30, 5), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(editor->editor().cells, before_outside);
    QCOMPARE(editor->status_line()->text(), QString("Unit starts: 2     Flags: 1     Mines: 4"));

    // The right button shows the palette while it moves; a plain move hides it again.
    move(canvas, cell_centre(5, 5), Qt::RightButton);
    QVERIFY(editor->palette()->isVisible());
    move(canvas, cell_centre(6, 5), Qt::NoButton);
    QVERIFY(!editor->palette()->isVisible());

    choose('0');
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));
    const cybrawl::MapFile saved = cybrawl::read_map_file(game->path("arena.map").toStdString());
    QVERIFY(saved.ok);
    QVERIFY(cybrawl::checksum_holds(saved.map));
    const QByteArray bytes = read_file(game->path("arena.map"));
    QCOMPARE(bytes.count("\r\n"), 33);
    QVERIFY(bytes.startsWith("07000"));
    const std::string painted = editor->editor().cells;
    QCOMPARE(painted[4 * 45 + 3], 'Z');
    QCOMPARE(painted[16 * 45 + 22], 'F');
    QCOMPARE(painted[20 * 45 + 12], '9');

    // Closing returns to the setup screen with its lists refreshed.
    QTest::mouseClick(editor->close_button(), Qt::LeftButton);
    QVERIFY(w->setup_screen()->isVisible());
    QCOMPARE(w->windowTitle(), QString("Cybrawl"));
    QCOMPARE(item_texts(w->setup_screen()->map_list()), QStringList({"ARENA.MAP", ""}));

    // Opening again reads back what was painted, and the panel remembers the last object name.
    open_editor("ARENA.MAP");
    QCOMPARE(editor->editor().cells, painted);
    QCOMPARE(editor->object_label()->text(), QString("Blank"));
    QCOMPARE(editor->editor().object, '0');
}

void MapEditorTest::caption_follows_the_pointer_data() {
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first cell") << QPointF(10, 10) << "Cybrawl   X: 0  Y: 0 0 0";
    QTest::newRow("tie at an odd column's edge goes to the even one") << QPointF(48, 40) << "Cybrawl   X: 2  Y: 2 128 128";
    QTest::newRow("tie at an even column's edge stays") << QPointF(64, 80) << "Cybrawl   X: 4  Y: 4 256 256";
    QTest::newRow("inside a cell") << QPointF(100, 500) << "Cybrawl   X: 6  Y: 31 384 1984";
    QTest::newRow("beyond the map") << QPointF(730, 530) << "Cybrawl   X: 45  Y: 33 2880 2112";
}

void MapEditorTest::caption_follows_the_pointer() {
    QFETCH(QPointF, pixel);
    QFETCH(QString, caption);
    open_editor("arena.map");
    move(canvas, pixel, Qt::NoButton);
    QCOMPARE(w->windowTitle(), caption);
}

void MapEditorTest::unreadable_and_unwritable_maps_are_reported() {
    // A missing map opens as an empty map with a message naming it.
    open_editor("missing.map");
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].startsWith("File not found: ") && game->messages[0].endsWith("missing.map"),
             qPrintable(game->messages[0]));
    QCOMPARE(editor->editor().cells, std::string(1440, '0'));

    // A name that is a folder cannot be written; the message names it and the reason.
    QVERIFY(QDir(game->folder()).mkdir("maps"));
    open_editor("maps");
    game->messages.clear();
    QTest::mouseClick(editor->options_button(), Qt::LeftButton);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].contains("Cannot write ") && game->messages[0].contains("maps: it is a folder"),
             qPrintable(game->messages[0]));

    // "Clear Map" opens the default map and leaves the map box on it.
    game->messages.clear();
    QTest::mouseClick(editor->clear_map_button(), Qt::LeftButton);
    QVERIFY(game->messages.isEmpty());
    QCOMPARE(w->setup_screen()->map_box()->text(), QString("default.dat"));
    QCOMPARE(editor->file_label()->text(), QString("default.dat"));
    const cybrawl::MapFile cleared = cybrawl::read_map_file(game->path("default.dat").toStdString());
    QCOMPARE(editor->editor().cells, cybrawl::editor_codes(cleared.map));
}

QTEST_MAIN(MapEditorTest)
#include "map_editor_test.moc"
