// The map editor driven by synthetic mouse events: painting by click and by drag, the palette,
// the caption, saving a map the battle accepts, the maps that cannot be read or written, undo and
// redo, and the questions that keep unsaved paints from being lost.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QUndoStack>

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
// 64 units at 4 units a pixel make 16 pixels, so the canvas shows 720 / 16 = 45 columns and 512 /
// 16 = 32 rows.
constexpr int kCellPixels = 16;

// Cell (3, 4) gives pixel (56, 72). The centre keeps clear of the edges, where the choice of cell
// is a tie. Columns past 44 or rows past 31 are accepted and give points outside the map.
QPointF cell_centre(int column, int row) {
    return {column * kCellPixels + kCellPixels / 2.0, row * kCellPixels + kCellPixels / 2.0};
}

// A move event names no button of its own; the buttons held during it go in as the separate state,
// which is how a drag is told from a hover. sendEvent delivers at once, so the canvas has handled
// the move when this returns, and the event may live on the stack.
void move(MapCanvas* canvas, const QPointF& at, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// Hovers to the spot first, as a real mouse would. The held-buttons state includes the left button
// at the press and is empty at the release, because Qt reports the state as it is after the event.
void click(MapCanvas* canvas, const QPointF& at) {
    move(canvas, at, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
}

// Fills a row to 45 cells with blanks and ends it with CR LF: "07qf" gets 41 zeros. The codes
// given must not be longer than 45.
QByteArray map_row(const QByteArray& codes) { return codes + QByteArray(45 - codes.size(), '0') + "\r\n"; }

}  // namespace

// Tests the editor inside the whole game window. For each test init lays out the map files, fixes
// the canvas scale and replaces the editor's two questions with recorders; open_editor then enters
// through the setup screen and choose picks an object to paint with. The slots ending in _data are
// not tests themselves: Qt Test calls them for the rows of the test they are named after, and init
// and cleanup run around each row.
class MapEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void painted_map_saves_and_opens_again();
    void caption_follows_the_pointer();
    void caption_follows_the_pointer_data();
    void unreadable_and_unwritable_maps_are_reported();
    void strokes_undo_and_redo_from_the_keyboard();
    void unsaved_paints_are_asked_about();
    void unsaved_paints_are_asked_about_data();
    void a_new_map_starts_quietly_and_says_where_it_saved();
    void the_outer_ring_shows_as_wall();

private:
    void open_editor(const QString& map_name);
    void choose(char code);

    // Owned by the test from init to cleanup. The window, editor and canvas pointers below belong
    // to this game and must not be used after it is deleted.
    Game* game = nullptr;
    MainWindow* w = nullptr;
    MapEditorScreen* editor = nullptr;
    MapCanvas* canvas = nullptr;
    // Questions the editor has put, in order, from both handlers set in init; an empty list proves
    // that nothing was asked.
    QStringList asked;
    QList<UnsavedAnswer> answers;  // none left: Cancel
    QList<bool> replace_answers;   // none left: No
};

void MapEditorTest::init() {
    game = new Game;
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    // Row 0 holds a tree, an unknown letter and a lower-case flag; the checksum is wrong.
    QByteArray arena = map_row("07qf");
    // With row 0 this makes 32 rows; the checksum line is the 33rd line of the file.
    for (int row = 1; row < 32; ++row) arena += map_row("");
    write_file(game->path("arena.map"), arena + "chksum=1\r\n");
    game->open();
    w = game->window.get();
    w->enter_setup();
    editor = w->map_editor_screen();
    canvas = editor->canvas();
    // The size and the picture scale belong together: 720 * 4 = 2880 and 512 * 4 = 2048 units.
    // Changing one without the other would make cell_centre point at the wrong cells.
    canvas->resize(kCanvasWidth, kCanvasHeight);
    cybrawl::set_picture_scale(w->battle(), kCanvasWidth * kUnitsPerPixel, kCanvasHeight * kUnitsPerPixel);
    // Qt Test uses one object for all tests and data rows, so leftovers of the previous run have
    // to be emptied here.
    asked.clear();
    answers.clear();
    replace_answers.clear();
    // Standing in for the question to the player, this notes the text and hands out the next
    // prepared answer. A question the test did not expect gets Cancel and still shows up in the
    // list.
    editor->ask_save_changes = [this](const QString& question) {
        asked << question;
        return answers.isEmpty() ? UnsavedAnswer::Cancel : answers.takeFirst();
    };
    editor->ask_replace = [this](const QString& question) {
        asked << question;
        // The emptiness test must come first, since takeFirst needs an element; with no answer
        // prepared the result is No.
        return !replace_answers.isEmpty() && replace_answers.takeFirst();
    };
}

void MapEditorTest::cleanup() {
    delete game;
    game = nullptr;
}

// The name need not be that of a readable map: tests also pass a new name, a folder and a damaged
// file.
void MapEditorTest::open_editor(const QString& map_name) {
    w->setup_screen()->map_box()->setText(map_name);
    QTest::mouseClick(w->setup_screen()->map_editor_button(), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QVERIFY(!w->setup_screen()->isVisible());
}

// This may be called while the palette is already up: the options button leaves it visible, as the
// check after the click confirms.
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
    QVERIFY(editor->palette()->isVisible());  // it stays up for the next choice
    choose('F');
    click(canvas, cell_centre(22, 16));

    // A left-button drag paints every cell it passes; beyond the map it stores nothing.
    choose('9');
    QCOMPARE(editor->object_label()->text(), QString("Mine"));
    // No press is sent; moves with the left button held are enough to paint. Columns 10 to 13 give
    // the four mines counted below.
    for (int column = 10; column <= 13; ++column) move(canvas, cell_centre(column, 20), Qt::LeftButton);
    const std::string before_outside = editor->editor().cells;
    // Column 45 is the first past the right edge, the second point is past both edges, and the
    // third lies left of the map at a negative x.
    for (QPointF at : {cell_centre(45, 20), cell_centre(47, 33), QPointF(-20, 40)}) move(canvas, at, Qt::LeftButton);
    QCOMPARE(editor->editor().cells, before_outside);
    // A drag with two buttons held paints nothing either.
    move(canvas, cell_centre(30, 5), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(editor->editor().cells, before_outside);
    QCOMPARE(editor->status_line()->text(), QString("Unit starts: 2     Flags: 1     Mines: 4"));

    // Its "Clear" button puts the palette away; the right button brings it back, and it stays.
    QTest::mouseClick(editor->clear_button(), Qt::LeftButton);
    QVERIFY(!editor->palette()->isVisible());
    move(canvas, cell_centre(5, 5), Qt::RightButton);
    QVERIFY(editor->palette()->isVisible());
    move(canvas, cell_centre(6, 5), Qt::NoButton);
    QVERIFY(editor->palette()->isVisible());
    // The asterisk marks paints that are not saved yet; it has to be gone after the save below.
    QCOMPARE(editor->title(), QString("Map Editor - arena.map *"));

    // Nothing is painted with this choice. It makes Blank the last object chosen, which the end of
    // the test expects to find again after reopening.
    choose('0');
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));
    // The line begins with the object counts, so only its end is compared.
    QVERIFY2(editor->status_line()->text().endsWith("Saved to " + game->path("arena.map")),
             qPrintable(editor->status_line()->text()));
    QCOMPARE(editor->title(), QString("Map Editor - arena.map"));
    // Reading the file with the map reader shows that the save stands on its own, and that the
    // wrong checksum it was opened with has been replaced.
    const cybrawl::MapFile saved = cybrawl::read_map_file(game->path("arena.map").toStdString());
    QVERIFY(saved.ok);
    QVERIFY(cybrawl::checksum_holds(saved.map));
    const QByteArray bytes = read_file(game->path("arena.map"));
    // 32 rows and the checksum line, each with its CR LF.
    QCOMPARE(bytes.count("\r\n"), 33);
    QVERIFY(bytes.startsWith("07000"));
    const std::string painted = editor->editor().cells;
    // Cells are stored row after row, so column c of row r is at r * 45 + c: here 4 * 45 + 3 =
    // 183.
    QCOMPARE(painted[4 * 45 + 3], 'Z');
    QCOMPARE(painted[16 * 45 + 22], 'F');
    QCOMPARE(painted[20 * 45 + 12], '9');

    // Closing returns to the setup screen with its lists refreshed.
    QTest::mouseClick(editor->close_button(), Qt::LeftButton);
    QVERIFY(w->setup_screen()->isVisible());
    QCOMPARE(w->windowTitle(), QString("Cybrawl"));
    // The list gives the name in capitals and does not name default.dat, although that file is in
    // the folder.
    QCOMPARE(item_texts(w->setup_screen()->map_list()), QStringList({"ARENA.MAP", ""}));

    // Opening again reads back what was painted, and the panel remembers the last object name.
    open_editor("ARENA.MAP");
    QCOMPARE(editor->editor().cells, painted);
    QCOMPARE(editor->object_label()->text(), QString("Blank"));
    QCOMPARE(editor->editor().object, '0');
}

// The expected cells agree with (units - 32) / 64 rounded to the nearest whole number, halves
// going to the even one. The position is that cell number times 64, so it names the cell's corner
// and not the pointer's own place.
void MapEditorTest::caption_follows_the_pointer_data() {
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first cell") << QPointF(10, 10) << "Cybrawl   Column 0, Row 0   Position x 0, y 0";
    // x is 48 * 4 = 192 units, and (192 - 32) / 64 = 2.5 goes to 2.
    QTest::newRow("tie at an odd column's edge goes to the even one")
        << QPointF(48, 40) << "Cybrawl   Column 2, Row 2   Position x 128, y 128";
    // x is 256 units, giving 3.5 and so column 4; y is 320 units, giving 4.5 and so row 4.
    QTest::newRow("tie at an even column's edge stays") << QPointF(64, 80) << "Cybrawl   Column 4, Row 4   Position x 256, y 256";
    QTest::newRow("inside a cell") << QPointF(100, 500) << "Cybrawl   Column 6, Row 31   Position x 384, y 1984";
    // The numbers run on past the last column 44 and row 31, with a note added: 45 * 64 = 2880.
    QTest::newRow("beyond the map")
        << QPointF(730, 530) << "Cybrawl   Column 45, Row 33   Position x 2880, y 2112   (outside the map)";
}

void MapEditorTest::caption_follows_the_pointer() {
    QFETCH(QPointF, pixel);
    QFETCH(QString, caption);
    open_editor("arena.map");
    // With no button held the move changes the caption and paints nothing.
    move(canvas, pixel, Qt::NoButton);
    QCOMPARE(w->windowTitle(), caption);
}

void MapEditorTest::unreadable_and_unwritable_maps_are_reported() {
    // A damaged map opens as an empty map with a message naming it.
    write_file(game->path("huge.map"), QByteArray(2 * 1024 * 1024, '0'));
    open_editor("huge.map");
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].contains(game->path("huge.map")), qPrintable(game->messages[0]));
    // 45 columns by 32 rows of blanks.
    QCOMPARE(editor->editor().cells, std::string(1440, '0'));

    // A name that is a folder cannot be written; the message names it and the reason.
    QVERIFY(QDir(game->folder()).mkdir("maps"));
    open_editor("maps");
    // Drops whatever opening the folder may have reported, so the count below covers the save
    // alone.
    game->messages.clear();
    QTest::mouseClick(editor->options_button(), Qt::LeftButton);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].contains("Cannot write ") && game->messages[0].contains("maps: it is a folder"),
             qPrintable(game->messages[0]));

    // "Clear Map" opens the default map and leaves the map box on it.
    game->messages.clear();
    // Nothing has been painted, so there are no changes to ask about, and the default map opens
    // directly.
    QTest::mouseClick(editor->clear_map_button(), Qt::LeftButton);
    QVERIFY(game->messages.isEmpty());
    QCOMPARE(w->setup_screen()->map_box()->text(), QString("default.dat"));
    QCOMPARE(editor->file_label()->text(), QString("default.dat"));
    const cybrawl::MapFile cleared = cybrawl::read_map_file(game->path("default.dat").toStdString());
    QCOMPARE(editor->editor().cells, cybrawl::editor_codes(cleared.map));
}

void MapEditorTest::strokes_undo_and_redo_from_the_keyboard() {
    open_editor("arena.map");
    // Keys reach the canvas only in an active window, so the test waits for that before it relies
    // on the keyboard.
    QVERIFY(QTest::qWaitForWindowActive(w));
    const std::string opened = editor->editor().cells;
    choose('9');
    for (int column = 10; column <= 13; ++column) move(canvas, cell_centre(column, 20), Qt::LeftButton);
    // The moves alone contain no release; this click brings one and so closes the stroke. Its cell
    // already holds a mine, so the cells do not change.
    click(canvas, cell_centre(13, 20));  // the drag ends where the button is let go
    const std::string mined = editor->editor().cells;
    choose('F');
    click(canvas, cell_centre(2, 2));
    const std::string flagged = editor->editor().cells;
    // One step for the drag of four mines and its closing click, one for the flag.
    QCOMPARE(editor->undo_stack()->count(), 2);

    canvas->setFocus();
    auto key = [&](Qt::KeyboardModifiers modifiers) { QTest::keyClick(canvas, Qt::Key_Z, modifiers); };
    key(Qt::ControlModifier);
    QCOMPARE(editor->editor().cells, mined);
    key(Qt::ControlModifier);  // the whole drag is one step
    QCOMPARE(editor->editor().cells, opened);
    QCOMPARE(editor->status_line()->text(), QString("Unit starts: 0     Flags: 0     Mines: 0"));
    // Undoing back to the state that was opened counts as unchanged: the asterisk goes, and
    // redoing brings it back.
    QCOMPARE(editor->title(), QString("Map Editor - arena.map"));
    QVERIFY(!editor->has_unsaved_work());
    key(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->editor().cells, mined);
    key(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->editor().cells, flagged);
    QCOMPARE(editor->title(), QString("Map Editor - arena.map *"));

    // What was undone is not saved; what is saved is what the editor shows.
    key(Qt::ControlModifier);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    // The flag was undone just before the save, so the file must hold the mines without it.
    QCOMPARE(cybrawl::editor_codes(cybrawl::read_map_file(game->path("arena.map").toStdString()).map), mined);
    QCOMPARE(asked, QStringList());
}

// Three triggers with three answers make nine rows. The answer travels as an int, and the test
// casts it back.
void MapEditorTest::unsaved_paints_are_asked_about_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("answer_code");
    for (const char* trigger : {"Close Editor", "Clear Map", "quitting the game"}) {
        QTest::addRow("%s, Save", trigger) << trigger << int(UnsavedAnswer::Save);
        QTest::addRow("%s, Discard", trigger) << trigger << int(UnsavedAnswer::Discard);
        QTest::addRow("%s, Cancel", trigger) << trigger << int(UnsavedAnswer::Cancel);
    }
}

void MapEditorTest::unsaved_paints_are_asked_about() {
    QFETCH(QString, trigger);
    QFETCH(int, answer_code);
    const auto answer = static_cast<UnsavedAnswer>(answer_code);
    const QByteArray before = read_file(game->path("arena.map"));
    open_editor("arena.map");
    choose('Z');
    click(canvas, cell_centre(7, 7));
    const std::string painted = editor->editor().cells;
    QVERIFY(editor->has_unsaved_work());
    // Exactly one answer is prepared, so a second question would get Cancel and also break the
    // comparison of the questions asked.
    answers = {answer};

    // Each trigger shows in its own way that it went through: the setup screen is back, the
    // default map is loaded, or the window has closed.
    bool went_ahead = false;
    if (trigger == "Close Editor") {
        QTest::mouseClick(editor->close_button(), Qt::LeftButton);
        went_ahead = w->setup_screen()->isVisible() && !editor->isVisible();
    } else if (trigger == "Clear Map") {
        QTest::mouseClick(editor->clear_map_button(), Qt::LeftButton);
        went_ahead = editor->file_label()->text() == "default.dat";
    } else {
        w->close();
        went_ahead = w->closing() && !w->isVisible();
    }
    QCOMPARE(asked, QStringList({"Save changes to arena.map?"}));
    QCOMPARE(went_ahead, answer != UnsavedAnswer::Cancel);
    const cybrawl::MapFile file = cybrawl::read_map_file(game->path("arena.map").toStdString());
    // Two truths are compared: the file holds the painted cells when the answer was Save, and does
    // not hold them otherwise.
    QCOMPARE(cybrawl::editor_codes(file.map) == painted, answer == UnsavedAnswer::Save);
    // Comparing bytes is stricter than comparing cells: even the wrong checksum and the unknown
    // letters must still be there.
    if (answer != UnsavedAnswer::Save) QCOMPARE(read_file(game->path("arena.map")), before);
    // Cancel must lose nothing: the paints stay in the editor and still count as unsaved.
    if (answer == UnsavedAnswer::Cancel) {
        QCOMPARE(editor->editor().cells, painted);
        QVERIFY(editor->has_unsaved_work());
    }
    QCOMPARE(game->messages, QStringList());
}

void MapEditorTest::a_new_map_starts_quietly_and_says_where_it_saved() {
    open_editor("fresh.map");
    // A name with no file behind it starts an empty map without a message, unlike a file that
    // exists but cannot be read.
    QCOMPARE(game->messages, QStringList());
    QCOMPARE(editor->editor().cells, std::string(1440, '0'));
    QVERIFY2(editor->status_line()->text().contains("New map"), qPrintable(editor->status_line()->text()));
    choose('Z');
    click(canvas, cell_centre(4, 4));

    // A file of that name made meanwhile is replaced only when the player says so.
    write_file(game->path("fresh.map"), "someone else's\r\n");
    // No answer is prepared, so the handler says No: the other file must stay as it is and the
    // paints remain unsaved.
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QCOMPARE(asked, QStringList({"Replace fresh.map?"}));
    QCOMPARE(read_file(game->path("fresh.map")), QByteArray("someone else's\r\n"));
    QVERIFY(editor->has_unsaved_work());
    replace_answers = {true};
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    // The second save asks again; the refusal before was not remembered.
    QCOMPARE(asked.size(), 2);
    QVERIFY(cybrawl::read_map_file(game->path("fresh.map").toStdString()).ok);
    QVERIFY2(editor->status_line()->text().endsWith("Saved to " + game->path("fresh.map")),
             qPrintable(editor->status_line()->text()));
    QVERIFY(!editor->has_unsaved_work());

    // Saved once, it is the map's own file: saving again asks nothing.
    click(canvas, cell_centre(5, 4));
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(game->messages, QStringList());
}

void MapEditorTest::the_outer_ring_shows_as_wall() {
    open_editor("arena.map");
    choose('8');
    // A wall painted inside the map supplies the colour to compare the ring with; (20, 20) is left
    // blank and supplies the grass.
    click(canvas, cell_centre(10, 10));
    auto colour = [&](int column, int row) { return canvas->canvas().pixelColor(cell_centre(column, row).toPoint()); };
    const QColor brick = colour(10, 10);
    const QColor grass = colour(20, 20);
    QVERIFY(brick != grass);
    // A corner and one cell on each side of the ring: row 0, column 0, column 44 and row 31.
    // Nothing was painted on them, and their codes are blank.
    for (auto [column, row] : {std::pair{0, 0}, {20, 0}, {0, 15}, {44, 15}, {20, 31}}) QCOMPARE(colour(column, row), brick);
    // A blank painted onto the ring shows as the wall it will be, onto the inside as grass.
    choose('0');
    click(canvas, cell_centre(10, 10));
    QCOMPARE(colour(10, 10), grass);
    choose('7');
    // A tree goes down first, so that the blank after it really changes the cell.
    click(canvas, cell_centre(30, 0));
    choose('0');
    click(canvas, cell_centre(30, 0));
    QCOMPARE(colour(30, 0), brick);
}

QTEST_MAIN(MapEditorTest)
#include "map_editor_test.moc"
