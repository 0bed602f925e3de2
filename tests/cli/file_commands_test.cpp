/*
 * Drives the encode, decode, sign-map and check-map commands on files in a temporary folder and
 * compares exit code, stdout and stderr with fixed expectations. A test writes its input through
 * `dir`, runs the command with `cli` and reads back what the command saved. Exit code 1 stands for
 * a file that cannot be used and 2 for a wrong command line. Most messages are compared whole, so
 * a changed wording fails here. Some inputs and expected results are made with the project's own
 * AI and map functions, which ties the commands to them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ai/ai_file.h"
#include "maps/map_file.h"
#include "support/cli_run.h"

using namespace cybrawl;
using cybrawl::testing::CliResult;
using cybrawl::testing::TempFolder;

namespace {

// An unsigned map and a map changed after signing are expected to fail with this same text, so the
// message does not tell the two apart.
constexpr std::string_view kChecksumFailure = "CheckSum Failure: This map was not created with the map editor.";

// GoogleTest builds a new fixture for each test, so a file left by one test is not there for the
// next; cases looped inside one test do share the folder.
struct FileCommands : ::testing::Test {
    TempFolder dir;

    // Runs cybrawl-cli with `args` (already quoted where needed) inside the temp folder.
    CliResult cli(const std::string& args) { return cybrawl::testing::run_cli(dir, args); }
    // The first line feed must also be the last character: "ab\n" passes with both at index 2,
    // while "ab", "ab\n\n" and the empty text fail.
    static bool one_line(const std::string& text) {
        return !text.empty() && text.find('\n') == text.size() - 1;
    }
};

}  // namespace

// The round trip keeps the characters of the lines but not their line ends: LF comes back as CR
// LF, and an unfinished last line gets an end.
TEST_F(FileCommands, EncodeThenDecodeGivesTheProgramBackWithCrLf) {
    // A final line end closes a line and does not open another, so "a\n\n" is two lines, not
    // three. The empty file still counts as one empty line and decodes to a single CR LF.
    struct Case { const char* what; std::string source; std::string decoded; } cases[] = {
        {"CR LF text", "name Bot\r\nif scan enemy then\r\n  fire\r\nend if\r\n", "name Bot\r\nif scan enemy then\r\n  fire\r\nend if\r\n"},
        {"LF text", "name Bot\nturn left\n", "name Bot\r\nturn left\r\n"},
        {"no final line end", "a\nb", "a\r\nb\r\n"},
        {"blank line at the end", "a\n\n", "a\r\n\r\n"},
        {"empty file", "", "\r\n"},
        {"8-bit characters", "say \xE9\xFF\r\n", "say \xE9\xFF\r\n"},
    };
    for (const auto& c : cases) {
        dir.write("prog.txt", c.source);
        CliResult encoded = cli("encode prog.txt OUT.ai");
        // Stops the test on failure, since OUT.ai could still hold the previous case's program and
        // decode would then be judged on that.
        ASSERT_EQ(encoded.exit_code, 0) << c.what << ": " << encoded.err;
        EXPECT_EQ(encoded.out, "");

        std::string file = dir.read("OUT.ai");
        EXPECT_EQ(file.rfind("<start>\r\n", 0), 0u) << c.what;
        // The search starts at index 1, so `pos - 1` stays inside the text. A line feed without a
        // carriage return before it fails.
        size_t pos = 0;
        while ((pos = file.find('\n', pos + 1)) != std::string::npos) EXPECT_EQ(file[pos - 1], '\r') << c.what;

        CliResult decoded = cli("decode OUT.ai");
        EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
        EXPECT_EQ(decoded.out, c.decoded) << c.what;
    }
}

TEST_F(FileCommands, DecodeReportsMissingAndDamagedFilesOnOneLine) {
    CliResult missing = cli("decode gone.ai");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "cybrawl-cli decode: File not found: gone.ai\n");

    // The length is given because a plain C string would end at the first zero byte. The literal
    // is split after \x7f because E is a hex digit and would be read as part of the escape.
    dir.write("junk.ai", std::string("\x7f" "ELF\0\0\x01binary", 13));
    CliResult junk = cli("decode junk.ai");
    EXPECT_EQ(junk.exit_code, 1);
    EXPECT_EQ(junk.err, "cybrawl-cli decode: Damaged AI file junk.ai: no \"<start>\" line\n");

    CliResult no_program = cli("encode none.txt out.ai");
    EXPECT_EQ(no_program.exit_code, 1);
    EXPECT_EQ(no_program.err, "cybrawl-cli encode: File not found: none.txt\n");

    dir.write("p.txt", "move\n");
    // The folder does not exist, so saving must fail. The reason after the file name is left open;
    // the test fixes just the start of the message and that it is one line.
    CliResult unwritable = cli("encode p.txt no/such/dir/out.ai");
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_TRUE(one_line(unwritable.err)) << unwritable.err;
    EXPECT_NE(unwritable.err.find("Cannot write no/such/dir/out.ai: "), std::string::npos) << unwritable.err;
}

// A program no reader would load is refused before any file is written.
TEST_F(FileCommands, EncodeRefusesWhatEveryReaderWouldRefuse) {
    auto lines = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "turn left\n";
        return text;
    };
    const struct {
        const char* what;
        std::string source;
        const char* problem;  // nullptr: encoded
    } cases[] = {
        {"1000 lines", lines(1000), nullptr},
        {"1001 lines", lines(1001), "more than 1000 program lines"},
        {"a line of 1000 characters", std::string(1000, 'x') + "\n", nullptr},
        {"a line of 1001 characters", "beep\n" + std::string(1001, 'x') + "\n", "program line 2 is longer than 1000 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share OUT.ai. Without this, a program saved by an accepted case would still be
        // there when a refused case checks that nothing was written.
        std::remove(dir.file("OUT.ai").c_str());
        dir.write("prog.txt", c.source);
        CliResult encoded = cli("encode prog.txt OUT.ai");
        if (!c.problem) {
            EXPECT_EQ(encoded.exit_code, 0) << encoded.err;
            // Reading the file back shows that decode accepts the same limits as encode.
            EXPECT_EQ(cli("decode OUT.ai").exit_code, 0);
            continue;
        }
        EXPECT_EQ(encoded.exit_code, 1);
        EXPECT_EQ(encoded.err, "cybrawl-cli encode: prog.txt: " + std::string(c.problem) +
                                   "; an AI file holding it would be refused as damaged\n");
        EXPECT_EQ(dir.read("OUT.ai"), "") << "no file is written";
    }
}

// decode opens a protected file as develop mode does: only with the matching password.
TEST_F(FileCommands, DecodeOfAProtectedFileNeedsItsPassword) {
    dir.write("SAFE.AI", encode_ai_text("name Safe\r\npassword  Open Sesame \r\nturn left", 4));
    dir.write("PLAIN.AI", encode_ai_text("name Plain", 4));
    const std::string refusal = "cybrawl-cli decode: SAFE.AI: Password Required! Security and file passwords do not "
                                "match. (give it with --password TEXT)\n";
    // The password is stored as "Open Sesame" with extra spaces around it. Letter case and outer
    // spaces must not matter, the option may stand before or after the file, and a file without a
    // password opens whatever is given.
    const struct {
        const char* args;
        int exit_code;
        bool refused;
    } cases[] = {
        {"decode SAFE.AI", 1, true},
        {"decode --password wrong SAFE.AI", 1, true},
        {"decode --password 'open sesame' SAFE.AI", 0, false},
        {"decode SAFE.AI --password ' OPEN SESAME  '", 0, false},
        {"decode PLAIN.AI", 0, false},
        {"decode --password anything PLAIN.AI", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = cli(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        if (c.refused) {
            EXPECT_EQ(r.err, refusal);
            EXPECT_EQ(r.out, "") << "no line of the program is shown";
        } else {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind("name ", 0), 0u) << r.out;
        }
    }
}

TEST_F(FileCommands, SignMapThenCheckMapPassesAndAChangedCellFails) {
    // A hand-made map: short rows, an unknown letter and no checksum line.
    std::string rows;
    // A row is 45 cells plus CR LF, 47 bytes, so the cell at row r and column c is at 47 * r + c;
    // the 'q' of row 6, column 2 is at 284.
    for (int r = 0; r < 32; ++r) rows += std::string(45, r == 3 ? 'H' : '0') + "\r\n";
    rows[47 * 5 + 9] = 'Z';
    rows[47 * 6 + 2] = 'q';
    dir.write("draft.map", rows);

    CliResult unsigned_check = cli("check-map draft.map");
    EXPECT_EQ(unsigned_check.exit_code, 1);
    EXPECT_EQ(unsigned_check.err, "cybrawl-cli check-map: draft.map: " + std::string(kChecksumFailure) + "\n");

    CliResult sign = cli("sign-map draft.map arena.map");
    // The test must stop here if signing fails: the code below indexes into the signed text, which
    // would be out of range on an empty one.
    ASSERT_EQ(sign.exit_code, 0) << sign.err;
    std::string signed_text = dir.read("arena.map");
    // The expected file is built from the same draft with the library's own steps, read, convert
    // to editor codes, write, so sign-map must match them byte for byte.
    MapText expected = read_map_text(rows);
    EXPECT_EQ(signed_text, map_file_text(editor_codes(expected)));
    EXPECT_EQ(signed_text.substr(47 * 6 + 2, 1), "0");  // the unknown letter opens as blank

    CliResult check = cli("check-map arena.map");
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(check.out + check.err, "");

    // Changes one cell, row 10 and column 10 at offset 480, and leaves the rest of the signed file
    // alone, so the stored checksum no longer fits the cells.
    signed_text[47 * 10 + 10] = 'F';
    dir.write("arena.map", signed_text);
    CliResult changed = cli("check-map arena.map");
    EXPECT_EQ(changed.exit_code, 1);
    EXPECT_EQ(changed.err, "cybrawl-cli check-map: arena.map: " + std::string(kChecksumFailure) + "\n");

    CliResult missing = cli("check-map none.map");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "cybrawl-cli check-map: File not found: none.map\n");
    CliResult missing_in = cli("sign-map none.map out.map");
    EXPECT_EQ(missing_in.exit_code, 1);
    EXPECT_EQ(missing_in.err, "cybrawl-cli sign-map: File not found: none.map\n");
}

// None of the named files exist, yet the code is 2 and not 1: a wrong command line must be
// reported as such before a missing file is.
TEST_F(FileCommands, UsageErrorsExitTwoAndHelpExitsZero) {
    struct Case { const char* args; int exit_code; } cases[] = {
        {"encode", 2},         {"encode a.txt", 2}, {"encode a b c", 2}, {"decode", 2},
        {"decode a.ai b.ai", 2}, {"decode --raw a.ai", 2}, {"sign-map in.map", 2}, {"check-map", 2},
        {"check-map a.map b.map", 2},
    };
    for (const auto& c : cases) {
        CliResult r = cli(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find("usage: cybrawl-cli "), std::string::npos) << c.args;
    }
    for (const char* command : {"encode", "decode", "sign-map", "check-map"}) {
        CliResult help = cli(std::string(command) + " --help");
        EXPECT_EQ(help.exit_code, 0) << command;
        // Help asked for goes to stdout, while the usage text of an error goes to stderr. The
        // space after the command name keeps a longer name from matching.
        EXPECT_EQ(help.out.rfind(std::string("usage: cybrawl-cli ") + command + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}
