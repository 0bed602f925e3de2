// The map editor's model: the pointer rule and caption, painting inside and outside the map,
// opening (short lines shift, unreadable files open blank) and the status line's counts.
#include <gtest/gtest.h>

#include "maps/map_editor.h"
#include "maps/map_file.h"
#include "support/temp_folder.h"

namespace {

using cybrawl::EditorCell;
using cybrawl::MapEditor;
using cybrawl::testing::TempFolder;

TEST(MapEditorPointer, NearestCellWithTiesToEvenAndTheCaption) {
    struct Case {
        double x, y;
        int column, row;
        const char* caption;
    };
    // cell_w 207, cell_h 203 (the default picture scale).
    const Case cases[] = {
        {0, 0, 0, 0, "Cybrawl   Column 0, Row 0   Position x 0, y 0"},
        {250, 420, 1, 2, "Cybrawl   Column 1, Row 2   Position x 207, y 406"},
        {3 * 207, 3 * 203, 2, 2, "Cybrawl   Column 2, Row 2   Position x 414, y 406"},    // boundary of odd 3: tie to 2
        {4 * 207, 2 * 203, 4, 2, "Cybrawl   Column 4, Row 2   Position x 828, y 406"},    // boundary of even 4 stays
        {44 * 207, 31 * 203 + 50, 44, 31, "Cybrawl   Column 44, Row 31   Position x 9108, y 6293"},  // the last cell
        {9400, 6600, 45, 32, "Cybrawl   Column 45, Row 32   Position x 9315, y 6496   (outside the map)"},
        {-300, -10, -2, -1, "Cybrawl   Column -2, Row -1   Position x -414, y -203   (outside the map)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EditorCell cell = cybrawl::editor_cell_at(c.x, c.y, 207, 203);
        EXPECT_EQ(cell.column, c.column);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cybrawl::editor_caption(cell, 207, 203), c.caption);
    }
}

TEST(MapEditorPainting, BlankCellsOfTheOuterRingShowAsWall) {
    struct Case {
        char code;
        int row, column;
        std::string_view bitmap;
    };
    const Case cases[] = {
        {'0', 0, 0, "brick.bmp"},   {'0', 0, 20, "brick.bmp"},  {'0', 31, 20, "brick.bmp"},
        {'0', 10, 0, "brick.bmp"},  {'0', 10, 44, "brick.bmp"}, {'0', 1, 1, "grass.bmp"},
        {'0', 30, 43, "grass.bmp"}, {'7', 0, 5, "tree.bmp"},    {'Z', 31, 44, "start.bmp"},
        {'0', 32, 5, "grass.bmp"},  {'0', 5, 45, "grass.bmp"},  // beyond the map: not a wall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.code) + " at " + std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(cybrawl::editor_cell_bitmap(c.code, c.row, c.column), c.bitmap);
    }
}

TEST(MapEditorPainting, StoresInsideTheMapOnlyAndCounts) {
    MapEditor editor;
    editor.object = 'Z';
    EXPECT_TRUE(cybrawl::paint_editor_cell(editor, 0, 0));
    EXPECT_TRUE(cybrawl::paint_editor_cell(editor, 44, 31));
    for (auto [column, row] : {std::pair{45, 0}, {-1, 3}, {3, 32}, {0, -1}})
        EXPECT_FALSE(cybrawl::paint_editor_cell(editor, column, row)) << column << "," << row;
    editor.object = '9';
    cybrawl::paint_editor_cell(editor, 5, 5);
    editor.object = 'F';
    cybrawl::paint_editor_cell(editor, 6, 5);
    EXPECT_EQ(editor.cell(31, 44), 'Z');
    EXPECT_EQ(editor.cells.size(), 1440u);

    cybrawl::MapObjectCounts counts = cybrawl::count_map_objects(editor.cells);
    EXPECT_EQ(counts.unit_starts, 2);
    EXPECT_EQ(counts.mines, 1);
    EXPECT_EQ(counts.flags, 1);
}

TEST(MapEditorOpening, ReadsAsTheBattleDoesAndOpensBlankOnFailure) {
    TempFolder folder;
    // Lines of 44 codes: every row shifts one cell further left; the checksum is ignored.
    std::string short_lines;
    for (int row = 0; row < 32; ++row) short_lines += "Z" + std::string(43, '0') + "\r\n";
    short_lines += "chksum=5\r\n";
    MapEditor editor;
    editor.object = 'H';
    EXPECT_EQ(cybrawl::open_map_in_editor(editor, folder.write("short.map", short_lines)), "");
    EXPECT_EQ(editor.object, '0');
    EXPECT_EQ(editor.cell(0, 0), 'Z');
    EXPECT_EQ(editor.cell(0, 44), 'Z');  // row 1's first code
    EXPECT_EQ(editor.cell(1, 43), 'Z');

    // Saving writes whole rows, so the saved map passes the battle's check.
    ASSERT_EQ(cybrawl::save_editor_map(editor, folder.file("short.map")), "");
    cybrawl::MapFile saved = cybrawl::read_map_file(folder.file("short.map"));
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(cybrawl::checksum_holds(saved.map));
    EXPECT_EQ(cybrawl::editor_codes(saved.map), editor.cells);

    EXPECT_EQ(cybrawl::open_map_in_editor(editor, folder.file("gone.map")), "File not found: " + folder.file("gone.map"));
    EXPECT_EQ(editor.cells, std::string(1440, '0'));
}

}  // namespace
