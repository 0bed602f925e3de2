/*
 * Checks how map text is read into cells, how its checksum is computed and compared, and how
 * editor codes are written back as a map file. Reading joins the lines into one run of codes and
 * takes a cell by its position in it, so line lengths matter and even the checksum line can land
 * in cells. The checksum is a start value plus a weight for each cell. Several tests go the whole
 * round, from codes to text and back, and expect the cells unchanged and the check to hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maps/map_checksum.h"
#include "maps/map_file.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::TempFolder;

namespace cybrawl {
// A const at namespace scope is private to its source file unless declared extern, so the word is
// needed to reach the definition elsewhere.
extern const std::string_view kBuiltinDefaultMap;
}

namespace {

std::string blank_codes() { return std::string(32 * 45, '0'); }

// The width leaves out the line end. 31 rows of 45 give 1395 codes, so 44 more and an 'F' put the
// flag at position 1439, the cell at row 31, column 44.
std::string rows_text(int rows, int width, char code, const char* end = "\r\n") {
    std::string out;
    for (int r = 0; r < rows; ++r) out += std::string(static_cast<size_t>(width), code) + end;
    return out;
}

}  // namespace

TEST(ReadMapText, JoinsNonBlankLinesAndTakesCellsByPosition) {
    // The expected cell is the joined text at row * 45 + column. With 43 codes on the first line,
    // the 'H' of the second lands at column 43 of row 0. Past the end of the text a cell reads as
    // '\0', not as a blank.
    struct Case {
        const char* what;
        std::string bytes;
        int row, column;
        char expected;
    } cases[] = {
        {"exact rows", rows_text(31, 45, '0') + std::string(44, '0') + "F\r\n", 31, 44, 'F'},
        {"LF line ends", "F" + std::string(44, '0') + "\n" + std::string(44, '0') + "9\n", 1, 44, '9'},
        {"short lines shift the rows", "0000000000000000000000000000000000000000000\r\nH\r\n", 0, 43, 'H'},
        {"long lines spill into the next row", std::string(45, '0') + "V\r\n", 1, 0, 'V'},
        {"blank lines are ignored", "\r\n   \r\n" + std::string(45, '0') + "\r\n\r\nZ\r\n", 1, 0, 'Z'},
        {"leading blanks are cells", "  H" + std::string(42, '0') + "\r\n", 0, 2, 'H'},
        {"leading blanks are cells", "  H" + std::string(42, '0') + "\r\n", 0, 0, ' '},
        {"a tab-only line is not blank", "\t\r\nF\r\n", 0, 1, 'F'},
        {"missing cells", "F\r\n", 0, 1, '\0'},
        {"missing cells", "F\r\n", 31, 44, '\0'},
        {"checksum digits become cells", "H\r\nchksum=8\r\n", 0, 7, '=' },
        {"checksum digits become cells", "H\r\nchksum=8\r\n", 0, 8, '8'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_map_text(c.bytes).cell(c.row, c.column), c.expected) << c.what;
}

TEST(ReadMapText, TakesTheLastChecksumLineFromItsEighthCharacter) {
    // The key counts wherever it stands in the line, but the value is read from a fixed place.
    // Indented or shifted keys therefore set the flag and still give 0, while a key split by a
    // blank is no checksum line at all.
    struct Case { const char* what; std::string bytes; double expected; bool present; } cases[] = {
        {"none", "000\r\n", 0, false},
        {"plain", "000\r\nchksum=9359\r\n", 9359, true},
        {"any letter case", "CHKSUM=12\r\n", 12, true},
        {"last one wins", "chksum=1\r\n000\r\nchksum=2\r\n000\r\n", 2, true},
        {"read from the line's eighth character", "  chksum=55\r\n", 0, true},  // "m=55" reads as 0
        {"key further in", "0chksum=77\r\n", 0, true},                            // "=77"
        {"blanks inside the number", "chksum=9 3 5 9\r\n", 9359, true},
        {"number then junk", "chksum=12abc\r\n", 12, true},
        {"empty value", "chksum=\r\n", 0, true},
        {"key with blanks", "chk sum=5\r\n", 0, false},
    };
    for (const auto& c : cases) {
        MapText map = read_map_text(c.bytes);
        EXPECT_EQ(map.expected_checksum, c.expected) << c.what;
        EXPECT_EQ(map.has_checksum_line, c.present) << c.what;
    }
}

TEST(MapChecksum, EveryCodeOfTheEditorWeighsDifferently) {
    const std::string codes = "0F9HV12345678Z";
    for (char a : codes) {
        for (char b : codes) {
            if (a == b) continue;
            // The two maps differ in one cell only, position 500, so unequal sums can come only
            // from unequal weights.
            std::string first = blank_codes(), second = blank_codes();
            first[500] = a;
            second[500] = b;
            EXPECT_NE(map_checksum(read_map_text(map_file_text(first))), map_checksum(read_map_text(map_file_text(second))))
                << a << " vs " << b;
        }
    }
    // Without a checksum line the expected value is 0. Since 'Z' weighs nothing, a start above 0
    // keeps a map of start cells alone from adding up to that same 0.
    EXPECT_GT(kChecksumStart, 0);
}

TEST(MapChecksum, TheShippedDefaultMapIsTheClearedMapAndPasses) {
    MapText builtin = read_map_text(kBuiltinDefaultMap);
    EXPECT_EQ(builtin.text.substr(0, 1440), blank_codes());
    EXPECT_TRUE(checksum_holds(builtin));
    // Byte for byte, so the writer's line ends and checksum line must match the built-in text too.
    EXPECT_EQ(map_file_text(blank_codes()), std::string(kBuiltinDefaultMap));

    MapFile asset = read_map_file(std::string(CYBRAWL_SOURCE_DIR) + "/assets/default.dat");
    ASSERT_TRUE(asset.ok) << asset.error;
    // Compares the joined codes rather than the bytes, so a difference in line ends between the
    // two would not count.
    EXPECT_EQ(asset.map.text, builtin.text);
}

// Written out by hand from the weights, so a change to the start value or any weight shows.
TEST(MapChecksum, KnownSumsOfFixedMaps) {
    // The start value is a plain number here, not kChecksumStart, so that changing the constant
    // fails the test.
    EXPECT_EQ(map_checksum(read_map_text("0F9HV12345678Z\r\n")), 7919 + 91);  // each code once: 1+2+...+13, Z 0
    EXPECT_EQ(map_checksum(read_map_text(kBuiltinDefaultMap)), 9359);        // 1440 blank cells
    // Two flags at 2 each and two mines at 3 each; the 'X' is not in the table and adds nothing.
    EXPECT_EQ(map_checksum(read_map_text("FF\r\n99\r\nX\r\n")), 7919 + 2 * 2 + 2 * 3);
}

TEST(MapChecksum, EveryShippedMapPassesItsCheck) {
    std::vector<std::string> maps = {std::string(CYBRAWL_SOURCE_DIR) + "/assets/default.dat"};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CYBRAWL_SOURCE_DIR) + "/samples"))
        if (entry.path().extension() == ".map") maps.push_back(entry.path().string());
    // Guards against a sample folder with no maps, where the loop would check the default map
    // alone and pass.
    EXPECT_GE(maps.size(), 3u);
    for (const std::string& path : maps) {
        SCOPED_TRACE(path);
        MapFile file = read_map_file(path);
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_TRUE(file.map.has_checksum_line);
        EXPECT_TRUE(checksum_holds(file.map));
    }
}

TEST(MapChecksum, ShortMapsCountTheirMissingCellsAsNothing) {
    // Only the cells present weigh: here 3 blanks and a flag plus the "chksum=" digits as cells.
    MapText map = read_map_text("000F\r\nchksum=1\r\n");
    // The joined text is "000Fchksum=1". The letters and the equals sign weigh nothing, a small
    // 'h' not being the code 'H', but the '1' is also a map code and counts as one.
    long long expected = kChecksumStart + 3 * checksum_weight('0') + checksum_weight('F') + checksum_weight('1');
    EXPECT_EQ(map_checksum(map), expected);
    EXPECT_FALSE(checksum_holds(map));
}

TEST(MapFileText, WritesThirtyTwoExactLinesAndTheChecksum) {
    std::string codes = blank_codes();
    // The marked cells sit at the row edges: first cell, last of row 0, first of row 1 and last of
    // the map. A row cut one code too early or too late would show.
    codes[0] = 'Z';
    codes[44] = 'F';
    codes[45] = '9';
    codes[1439] = '8';
    std::string text = map_file_text(codes);

    size_t pos = 0;
    for (int row = 0; row < 32; ++row) {
        size_t end = text.find("\r\n", pos);
        // A missing line end makes find return npos, and the length check stops the test there.
        ASSERT_EQ(end - pos, 45u) << row;
        EXPECT_EQ(text.substr(pos, 45), codes.substr(static_cast<size_t>(row) * 45, 45));
        pos = end + 2;
    }
    long long sum = kChecksumStart;
    for (char c : codes) sum += checksum_weight(c);
    // Takes all that is left, so anything written after the checksum line fails as well.
    EXPECT_EQ(text.substr(pos), "chksum=" + std::to_string(sum) + "\r\n");

    MapText back = read_map_text(text);
    EXPECT_TRUE(checksum_holds(back));
    EXPECT_EQ(editor_codes(back), codes);
}

TEST(EditorCodes, KeepsTableCodesAndBlanksTheRest) {
    // Lower-case "f", blanks, unknown letters and missing cells all open as "0".
    MapText map = read_map_text(" fQZ9H\r\n");
    std::string codes = editor_codes(map);
    // Position for position: the blank, 'f' and 'Q' become '0', then 'Z', '9' and 'H' stay, and
    // the seventh cell was missing.
    EXPECT_EQ(codes.substr(0, 7), "000Z9H0");
    EXPECT_EQ(codes.find_first_not_of('0', 7), std::string::npos);

    // Opening and saving a map that failed its check gives one that passes, cells unchanged.
    std::string broken = map_file_text(codes);
    // Still inside the first line, so the byte offset is also the column. The checksum line keeps
    // the sum for the code that stood there before.
    broken[10] = '7';
    MapText reopened = read_map_text(broken);
    EXPECT_FALSE(checksum_holds(reopened));
    // Writing computes a new checksum from the cells as they are now, which is what makes the
    // changed map pass.
    MapText saved = read_map_text(map_file_text(editor_codes(reopened)));
    EXPECT_TRUE(checksum_holds(saved));
    EXPECT_EQ(saved.cell(0, 10), '7');
}

TEST(MapFiles, SaveThenReadAndNameMissingFiles) {
    TempFolder dir;
    std::string codes = blank_codes();
    // 100 is 2 * 45 + 10, read back below as row 2, column 10.
    codes[100] = 'V';
    // An empty string means the save worked; otherwise the text returned is the error.
    ASSERT_EQ(save_map_file(dir.file("arena.map"), codes), "");
    MapFile file = read_map_file(dir.file("arena.map"));
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(checksum_holds(file.map));
    EXPECT_EQ(file.map.cell(2, 10), 'V');

    MapFile missing = read_map_file(dir.file("none.map"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "File not found: " + dir.file("none.map"));
    // Saving does not create missing folders; it reports an error instead.
    EXPECT_NE(save_map_file(dir.file("no/such/folder.map"), codes), "");
}
