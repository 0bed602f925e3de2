/*
 * Turns map file bytes into text addressed by cell position, and object codes back into file
 * bytes. Reading accepts any content, so checksum_holds is a separate step that a caller must ask
 * for. The reader, the checksum and the writer share one row-by-row cell order and one weight
 * table, which is what lets a written map pass the check.
 */
#include "maps/map_file.h"

#include <cstring>
#include <filesystem>

#include "base/battle_state.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "base/text_lines.h"
#include "maps/map_checksum.h"

namespace cybrawl {

namespace {

constexpr int kCellCount = kMapRows * kMapColumns;

// Finds the key anywhere in the line, in upper or lower case.
bool is_key_line(std::string_view line) {
    static constexpr std::string_view key = "chksum=";
    if (line.size() < key.size()) return false;
    for (size_t i = 0; i + key.size() <= line.size(); ++i)
        if (iequals_ascii(line.substr(i, key.size()), key)) return true;
    return false;
}

// Codes the editor keeps when it opens a map; anything else opens as blank.
bool in_code_table(char c) { return c != 0 && std::strchr("ZF0HV123456789", c) != nullptr; }

}  // namespace

bool on_outer_ring(int row, int column) {
    return row == 0 || row == kMapRows - 1 || column == 0 || column == kMapColumns - 1;
}

MapText read_map_text(std::string_view bytes) {
    MapText map;
    for_each_line(bytes, [&map](std::string_view line) {
        // The untrimmed line is appended, so a leading space takes up a cell and shifts all that
        // follow.
        if (!trim_spaces(line).empty()) map.text.append(line);
        if (is_key_line(line)) {
            // The number is read from the line's eighth character on, wherever the key stands.
            map.expected_checksum = numeric_prefix(line.size() > 7 ? line.substr(7) : std::string_view());
            map.has_checksum_line = true;
        }
    });
    return map;
}

MapFile read_map_file(const std::string& path) {
    MapFile result;
    FileContent file = read_file(path, kMaxMapFileBytes);
    if (!file.ok) {
        result.error = file.error;
        return result;
    }
    result.map = read_map_text(file.bytes);
    // Set for any readable file, even an empty one; ok says nothing about the checksum.
    result.ok = true;
    return result;
}

// Missing cells read as '\0' and weigh 0. A full map of "0" cells gives 7919 + 1440 * 1 = 9359.
long long map_checksum(const MapText& map) {
    long long sum = kChecksumStart;
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) sum += checksum_weight(map.cell(row, column));
    return sum;
}

bool checksum_holds(const MapText& map) {
    // Without a checksum line the expected value is 0, which no sum can equal, since sums start at
    // 7919 and weights are not negative.
    return static_cast<double>(map_checksum(map)) == map.expected_checksum;
}

std::string editor_codes(const MapText& map) {
    std::string codes(kCellCount, '0');
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) {
            char c = map.cell(row, column);
            if (in_code_table(c)) codes[static_cast<size_t>(row * kMapColumns + column)] = c;
        }
    return codes;
}

std::string map_file_text(std::string_view codes) {
    std::string out;
    // Room for the cells, a CR LF per row and the checksum line, which needs at most 14
    // characters.
    out.reserve(kCellCount + 2 * kMapRows + 20);
    long long sum = kChecksumStart;
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            size_t index = static_cast<size_t>(row * kMapColumns + column);
            // Short input is padded with "0" and codes past the last cell are ignored; the sum
            // covers what is written.
            char c = index < codes.size() ? codes[index] : '0';
            out += c;
            sum += checksum_weight(c);
        }
        out += "\r\n";
    }
    out += "chksum=" + std::to_string(sum) + "\r\n";
    return out;
}

std::string save_map_file(const std::string& path, std::string_view codes) {
    return write_file_atomically(path, map_file_text(codes));
}

std::string folder_default_map(const std::string& folder) {
    std::error_code ignored;
    // With the error code argument, a failed lookup counts as no file instead of throwing.
    return std::filesystem::is_regular_file(resolve_path(folder, "default.dat"), ignored) ? "default.dat" : "";
}

}  // namespace cybrawl
