// Map files: 32 lines of 45 object codes and a "chksum=" line. The reader is lenient (it joins the
// non-blank lines into one text and takes cells by position in it); the writer is exact.
#pragma once

#include <string>
#include <string_view>

#include "base/battle_state.h"
#include "base/sprites.h"

namespace cybrawl {

// A blank cell on the map's outer ring is a wall in battle, drawn as this picture (the map
// editor draws it by name).
bool on_outer_ring(int row, int column);
constexpr Sprite kRingSprite = Sprite::Brick;
constexpr std::string_view kRingBitmap = sprite_name(kRingSprite);

struct MapText {
    std::string text;                // the non-blank lines joined unchanged, checksum line included
    double expected_checksum = 0;    // number of the last "chksum=" line; 0 when there is none
    bool has_checksum_line = false;

    // Character of cell (row, column), or '\0' when the text is too short to hold it. Inline: a
    // battle's map load asks for every cell.
    char cell(int row, int column) const {
        size_t index = static_cast<size_t>(row) * kMapColumns + static_cast<size_t>(column);
        return index < text.size() ? text[index] : '\0';
    }
};

// Reads a map file's bytes (CR LF or LF line ends).
MapText read_map_text(std::string_view bytes);

// A map is about 1.5 KB; a file far above that is not a map.
constexpr size_t kMaxMapFileBytes = 1024 * 1024;

struct MapFile {
    bool ok = false;
    MapText map;
    std::string error;  // names the file and the reason
};
MapFile read_map_file(const std::string& path);

// The map a battle of `folder` plays when none is named: "default.dat" when the folder holds one,
// else "" (the built-in copy).
std::string folder_default_map(const std::string& folder);

// The checksum the battle map load computes over the 1440 cells of `map`.
long long map_checksum(const MapText& map);
bool checksum_holds(const MapText& map);

// The map editor's cells after opening `map`: 1440 codes, row 0 first; characters outside the code
// table and missing ones become "0".
std::string editor_codes(const MapText& map);

// The bytes "Save Changes" writes for `codes` (1440 codes, row 0 first): 32 lines of 45 codes and
// "chksum=" with the checksum, every line ended by CR LF.
std::string map_file_text(std::string_view codes);
// Writes them to `path`; returns "" or an error naming the file.
std::string save_map_file(const std::string& path, std::string_view codes);

}  // namespace cybrawl
