// The map editor's model: the grid of object codes being painted, the palette, the pointer rule
// and the caption. The window's editor screen is a thin view over it; saving goes through the
// map file writer, so a saved map always passes the battle's checksum.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/battle_state.h"

namespace cybrawl {

// One palette box: its place in the palette (row and column from 1), the object name shown when
// it is chosen, its bitmap and the code it paints.
struct PaletteBox {
    int row;
    int column;
    std::string_view name;
    std::string_view bitmap;
    char code;
};
inline constexpr std::array<PaletteBox, 14> kPalette = {{
    {1, 1, "Blank", "grass.bmp", '0'},   {1, 2, "Flag", "flag.bmp", 'F'},
    {1, 3, "Object", "wall_h.bmp", 'H'}, {1, 4, "Object", "wall_v.bmp", 'V'},
    {2, 1, "Object", "wall_1.bmp", '1'}, {2, 2, "Object", "wall_2.bmp", '2'},
    {2, 3, "Object", "wall_3.bmp", '3'}, {2, 4, "Object", "wall_4.bmp", '4'},
    {3, 1, "Object", "wall_v2.bmp", '5'}, {3, 2, "Object", "wall_h2.bmp", '6'},
    {3, 3, "Object", "tree.bmp", '7'},   {3, 4, "Object", "brick.bmp", '8'},
    {4, 2, "Unit Start", "start.bmp", 'Z'}, {4, 3, "Mine", "mine.bmp", '9'},
}};

// The palette box that paints `code`; the blank box for a code outside the palette.
const PaletteBox& palette_box_of(char code);

constexpr std::string_view kBlankBitmap = "grass.bmp";
constexpr int kEditorCells = kMapRows * kMapColumns;

struct MapEditor {
    std::string cells = std::string(kEditorCells, '0');  // editor_grid, row 0 first
    char object = '0';                                    // editor_object
    int column = 0;                                       // editor_col; may lie outside the map
    int row = 0;                                          // editor_row

    char cell(int row, int column) const;
};

// Opening a map file: the battle's reader without the checksum check; characters outside the
// code table and missing cells open as "0". A file that cannot be read leaves a map of "0"
// cells and returns the error naming the file. The object to paint becomes "0" either way.
std::string open_map_in_editor(MapEditor& editor, const std::string& path);

// The cell under the pointer at (x, y) in picture units: the nearest integer to
// (x - cell_w / 2) / cell_w, ties to even, and the same for rows.
struct EditorCell {
    int column;
    int row;
};
EditorCell editor_cell_at(double x, double y, int cell_w, int cell_h);

// The window's caption over the map: the cell's column and row, and the cell's top left corner
// in picture units, each named; a cell beyond the map says so.
std::string editor_caption(EditorCell cell, int cell_w, int cell_h);

bool inside_map(int column, int row);

// The picture a cell shows: its palette box's, except that a blank cell on the outer ring shows
// the wall the battle makes of it.
std::string_view editor_cell_bitmap(char code, int row, int column);

// Stores the selected object at (column, row) when the cell lies inside the map; returns whether
// it did. Outside the map the window still paints the tile, which the next opening forgets.
bool paint_editor_cell(MapEditor& editor, int column, int row);

// What the status line counts as the map is painted.
struct MapObjectCounts {
    int unit_starts = 0;
    int flags = 0;
    int mines = 0;
};
MapObjectCounts count_map_objects(std::string_view cells);

// "Save Changes": 32 lines of 45 codes and the checksum line, written atomically. Returns "" or
// the error naming the file and the reason.
std::string save_editor_map(const MapEditor& editor, const std::string& path);

}  // namespace cybrawl
