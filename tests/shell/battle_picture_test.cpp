// The battle picture through the port: pictures stretched to one cell, the screen changing only
// on a refresh, the watched unit's square, and the labels placed in picture units.
#include <QLabel>

#include <cstdlib>

#include "base/battle_display.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/picture_library.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// QTest runs init() before and cleanup() after each test slot, so every test has a window and a
// picture of its own.
class BattlePictureTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paints_reach_the_screen_only_on_refresh();
    void a_picture_fills_exactly_its_cell();
    void missing_pictures_and_squares_paint_colours();
    void name_labels_sit_where_the_engine_puts_them();
    void a_new_battle_shows_no_label_of_the_last();
    void a_label_at_the_right_edge_keeps_its_whole_name();

private:
    QPoint centre_of_cell(int column, int row) const;

    // The only pointer this class deletes. `b` and `picture` point into the game's window, so they
    // are valid only from init() to cleanup().
    Game* game = nullptr;
    cybrawl::Battle* b = nullptr;
    BattlePicture* picture = nullptr;
};

void BattlePictureTest::init() {
    game = new Game;
    // One plain colour stays the same however it is stretched, so a single pixel tells whether the
    // tile covers it.
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(game->path("tile.bmp"), "BMP"));
    game->open();
    b = &game->window->battle();
    picture = game->window->battle_mode_screen()->picture();
    game->window->show_battle_mode();
    b->port->set_picture_background("no_such_ground.bmp");
    b->port->refresh_battle_picture();
}

void BattlePictureTest::cleanup() {
    delete game;
    game = nullptr;
}

// Gives canvas pixels, not picture units. On a canvas 900 wide with 45 columns, column 5 has its
// centre at 5.5 * 900 / 45 = 110. The centre keeps clear of cell borders, where rounding could
// pick the neighbour.
QPoint BattlePictureTest::centre_of_cell(int column, int row) const {
    const QImage& canvas = picture->canvas();
    return QPoint(static_cast<int>((column + 0.5) * canvas.width() / cybrawl::kMapColumns),
                  static_cast<int>((row + 0.5) * canvas.height() / cybrawl::kMapRows));
}

void BattlePictureTest::paints_reach_the_screen_only_on_refresh() {
    const QPoint at = centre_of_cell(5, 7);
    const QColor before = picture->shown().pixelColor(at);
    // Sprites are placed in picture units, cell_w to a column and cell_h to a row, whatever the
    // size of the canvas.
    b->port->paint_sprite("tile.bmp", 5 * b->state.cell_w, 7 * b->state.cell_h);
    // The paint is on the canvas at once, while the shown image keeps its old colour until the
    // refresh.
    QCOMPARE(picture->canvas().pixelColor(at), QColor(Qt::blue));
    QCOMPARE(picture->shown().pixelColor(at), before);
    cybrawl::refresh_battle_picture(*b);
    QCOMPARE(picture->shown().pixelColor(at), QColor(Qt::blue));
}

void BattlePictureTest::a_picture_fills_exactly_its_cell() {
    // Every cell of the map painted: nothing of the background is left between the tiles.
    for (int row = 0; row < cybrawl::kMapRows; ++row)
        for (int column = 0; column < cybrawl::kMapColumns; ++column)
            b->port->paint_sprite("tile.bmp", column * b->state.cell_w, row * b->state.cell_h);
    const QImage& canvas = picture->canvas();
    // Each pixel is looked at because a rounding gap between stretched tiles may be only one pixel
    // wide, which cell centres would miss.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) != QColor(Qt::blue)) QFAIL(qPrintable(QString("gap at %1,%2").arg(x).arg(y)));

    // One cell painted over: its neighbours keep their colour.
    b->port->set_picture_background("no_such_ground.bmp");
    // Setting the background has wiped the blue tiles, so this is now the only one and any spill
    // into the four neighbours shows as blue.
    b->port->paint_sprite("tile.bmp", 10 * b->state.cell_w, 10 * b->state.cell_h);
    const QColor ground = PictureLibrary::stand_in_colour("no_such_ground.bmp");
    QCOMPARE(canvas.pixelColor(centre_of_cell(10, 10)), QColor(Qt::blue));
    for (auto [c, r] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}})
        QCOMPARE(picture->canvas().pixelColor(centre_of_cell(c, r)), ground);
}

void BattlePictureTest::missing_pictures_and_squares_paint_colours() {
    b->port->paint_sprite("mine_of_nowhere.bmp", 3 * b->state.cell_w, 3 * b->state.cell_h);
    QCOMPARE(picture->canvas().pixelColor(centre_of_cell(3, 3)), PictureLibrary::stand_in_colour("mine_of_nowhere.bmp"));
    // The watched unit's square: colour 12 of the 16-colour palette, the middle third of the cell.
    const double w = b->picture_width, h = b->picture_height;
    // 135 is 3 * 45 columns and 96 is 3 * 32 rows, so w / 135 by h / 96 is a third of a cell each
    // way. Starting one third in and being one third long, the square covers the centre tested
    // below.
    b->port->draw_square(20 * b->state.cell_w + w / 135, 20 * b->state.cell_h + h / 96, w / 135, h / 96, 12);
    QCOMPARE(picture->canvas().pixelColor(centre_of_cell(20, 20)), QColor(255, 0, 0));
}

void BattlePictureTest::name_labels_sit_where_the_engine_puts_them() {
    b->port->place_name_label(4, 12 * b->state.cell_w, 6 * b->state.cell_h, "AI #4 (2,900)");
    b->port->show_name_label(4, true);
    QLabel* label = picture->name_label(4);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("AI #4 (2,900)"));
    // Picture units are scaled to the widget's pixels; adding 0.5 before the cut rounds to the
    // nearest, so 10.6 becomes 11. The check allows one pixel of difference, x and y together.
    const QPoint expected(static_cast<int>(12.0 * b->state.cell_w * picture->width() / b->picture_width + 0.5),
                          static_cast<int>(6.0 * b->state.cell_h * picture->height() / b->picture_height + 0.5));
    QVERIFY2((label->pos() - expected).manhattanLength() <= 1, qPrintable(QString("%1,%2").arg(label->x()).arg(label->y())));
    b->port->show_name_label(4, false);
    QVERIFY(!label->isVisible());
}

// The battle shows every label as it starts and places each when its unit is drawn: until then the
// last battle's name must not show where that unit stood.
void BattlePictureTest::a_new_battle_shows_no_label_of_the_last() {
    b->port->place_name_label(2, 30 * b->state.cell_w, 20 * b->state.cell_h, "OLD BOT (1,5)");
    b->port->show_name_label(2, true);
    QLabel* label = picture->name_label(2);
    QVERIFY(label->isVisible());

    game->window->show_battle_mode();  // the next battle begins
    // Hiding and showing again asks for the label just as a starting battle does. Having no text
    // since the new battle began, it must stay hidden all the same.
    b->port->show_name_label(2, false);
    b->port->show_name_label(2, true);
    QVERIFY(!label->isVisible());
    QCOMPARE(label->text(), QString());

    // Placing is enough to bring the label up, because the earlier request to show it is
    // remembered.
    b->port->place_name_label(2, 5 * b->state.cell_w, 5 * b->state.cell_h, "NEW BOT (2,7)");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("NEW BOT (2,7)"));
    // A label placed while names are hidden stays hidden.
    b->port->show_name_label(2, false);
    b->port->place_name_label(2, 6 * b->state.cell_w, 5 * b->state.cell_h, "NEW BOT (2,8)");
    QVERIFY(!label->isVisible());
}

void BattlePictureTest::a_label_at_the_right_edge_keeps_its_whole_name() {
    // At column 44 of 0 to 44 only one cell's width is left for the name, so the label has to move
    // left to fit.
    const int last_column = cybrawl::kMapColumns - 1;
    b->port->place_name_label(7, last_column * b->state.cell_w, 10 * b->state.cell_h, "A RATHER LONG UNIT NAME (46,10)");
    b->port->show_name_label(7, true);
    QLabel* label = picture->name_label(7);
    QVERIFY(label->isVisible());
    // sizeHint is the width the whole text needs; a narrower label would cut the name off.
    QVERIFY(label->width() >= label->sizeHint().width());
    // Qt's right() is the last pixel inside the rectangle, so a label touching the edge ends at
    // width - 1.
    QVERIFY2(label->geometry().right() <= picture->width() - 1,
             qPrintable(QString("%1 > %2").arg(label->geometry().right()).arg(picture->width() - 1)));
    // A label thrown back to the left edge would pass the two checks above; it has to stay on its
    // unit's side of the picture.
    QVERIFY(label->x() > picture->width() / 2);
    // Away from the edge it sits where the engine puts it.
    b->port->place_name_label(7, 3 * b->state.cell_w, 10 * b->state.cell_h, "A RATHER LONG UNIT NAME (4,10)");
    // The same label is placed again, so this also shows that the shift made at the edge is not
    // kept.
    const int expected = static_cast<int>(3.0 * b->state.cell_w * picture->width() / b->picture_width + 0.5);
    QVERIFY(std::abs(label->x() - expected) <= 1);
}

// Supplies main() with the application object that widgets need, then runs the private slots as
// tests. The .moc file is included after it because the Q_OBJECT class is declared in a source
// file, not a header.
QTEST_MAIN(BattlePictureTest)
#include "battle_picture_test.moc"
