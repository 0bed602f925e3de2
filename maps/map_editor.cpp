/*
 * Backs the map painting screen with one flat string of object codes, row after row. Opening a map
 * fills that string, painting overwrites single codes in it, and the caption, picture and count
 * helpers only read what they are given. Reading, checksums and writing are left to the map file
 * functions.
 */
#include "maps/map_editor.h"

#include "base/numbers.h"
#include "maps/map_file.h"

namespace cybrawl {

const PaletteBox& palette_box_of(char code) {
    for (const PaletteBox& box : kPalette)
        if (box.code == code) return box;
    return kPalette[0];
}

// No range check: column 45 of row 0 would read the first cell of row 1, so test with inside_map
// first.
char MapEditor::cell(int r, int c) const { return cells[static_cast<size_t>(r * kMapColumns + c)]; }

std::string open_map_in_editor(MapEditor& editor, const std::string& path) {
    editor.object = '0';
    MapFile file = read_map_file(path);
    if (!file.ok) {
        editor.cells.assign(kEditorCells, '0');
        return file.error;
    }
    editor.cells = editor_codes(file.map);
    return {};
}

EditorCell editor_cell_at(double x, double y, int cell_w, int cell_h) {
    // With cells 20 wide, x = 45 gives 1.75 and so column 2. On an edge the tie picks the even
    // column: x = 20 gives 0.5, column 0.
    return {static_cast<int>(round_half_even((x - cell_w / 2.0) / cell_w)),
            static_cast<int>(round_half_even((y - cell_h / 2.0) / cell_h))};
}

std::string editor_caption(EditorCell cell, int cell_w, int cell_h) {
    std::string caption = "Cybrawl   Column " + std::to_string(cell.column) + ", Row " + std::to_string(cell.row) +
                          "   Position x " + std::to_string(static_cast<long long>(cell_w) * cell.column) + ", y " +
                          std::to_string(static_cast<long long>(cell_h) * cell.row);
    if (!inside_map(cell.column, cell.row)) caption += "   (outside the map)";
    return caption;
}

bool inside_map(int column, int row) { return column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows; }

std::string_view editor_cell_bitmap(char code, int row, int column) {
    // The inside_map test matters because on_outer_ring is also true for row 0 at a column beyond
    // the map.
    if (code == '0' && inside_map(column, row) && on_outer_ring(row, column)) return kRingBitmap;
    return palette_box_of(code).bitmap;
}

bool paint_editor_cell(MapEditor& editor, int column, int row) {
    if (!inside_map(column, row)) return false;
    editor.cells[static_cast<size_t>(row * kMapColumns + column)] = editor.object;
    return true;
}

MapObjectCounts count_map_objects(std::string_view cells) {
    MapObjectCounts counts;
    for (char c : cells) {
        if (c == 'Z') ++counts.unit_starts;
        if (c == 'F') ++counts.flags;
        if (c == '9') ++counts.mines;
    }
    return counts;
}

std::string save_editor_map(const MapEditor& editor, const std::string& path) {
    return save_map_file(path, editor.cells);
}

}  // namespace cybrawl
