/*
 * Checks the writer and the reader of stored AI programs against each other and against
 * hand-worked bytes. The stored form is a "<start>" line, a key line and lines of up to fifteen
 * four-character fields, each a character code plus the key. lines_of takes written text apart,
 * while body and file_with_body build input for the reader without the writer, so the reader is
 * also tested on its own. Tests that need files on disk keep them in a TempFolder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "base/numbers.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::TempFolder;

namespace {

// Splits at CR LF alone; a missing line end fails the test and ends the loop. EXPECT is used
// because a fatal ASSERT cannot stand in a function that returns a value.
std::vector<std::string> lines_of(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        EXPECT_NE(end, std::string_view::npos) << "every line ends in CR LF";
        if (end == std::string_view::npos) break;
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The body of a file: one field per code, K added, as the writer lays it out.
std::string body(const std::vector<int>& codes, int key) {
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i) {
        // report_text puts a blank before the number: code 104 with key 3 gives " 107", and code
        // 13 gives " 16", which is then padded to four characters.
        std::string field = report_text(codes[i] + key);
        field.resize(4, ' ');
        out += field;
        // One condition covers both a full line and the end of the codes, so exactly fifteen codes
        // give one line end and not two.
        if (i % 15 == 14 || i + 1 == codes.size()) out += "\r\n";
    }
    return out;
}

// The literals in these tests put kAiKeyOffset at 317, so the default key 3 makes the key line "
// 320".
std::string file_with_body(const std::vector<int>& codes, int key = 3) {
    return "<start>\r\n" + report_text(key + kAiKeyOffset) + "\r\n" + body(codes, key);
}

}  // namespace

// "ab" with key 1 becomes 98 and 99, followed by the added line end as 13 + 1 = 14 and 10 + 1 =
// 11. The key line holds 1 + 317 = 318.
TEST(EncodeAiText, WritesTheStartLineTheKeyLineAndFourCharacterFields) {
    EXPECT_EQ(encode_ai_text("ab", 1), "<start>\r\n 318\r\n 98  99  14  11 \r\n");
    // Surrounding spaces go; characters above 127 keep their 8-bit code.
    EXPECT_EQ(encode_ai_text("  \xFF  ", 20), "<start>\r\n 337\r\n 275 33  30 \r\n");
    // An empty program is still one body line of two fields.
    EXPECT_EQ(encode_ai_text("   ", 5), "<start>\r\n 322\r\n 18  15 \r\n");
}

TEST(EncodeAiText, EveryBodyLineButTheLastHoldsFifteenFields) {
    std::string program(52, 'x');  // 54 characters with the line end: 15 + 15 + 15 + 9
    std::vector<std::string> lines = lines_of(encode_ai_text(program, 7));
    ASSERT_EQ(lines.size(), 2u + 4u);
    // Fifteen fields of four characters make 60; the nine left for the last line make 36.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 60u) << i;
    EXPECT_EQ(lines.back().size(), 36u);
}

TEST(AiCodec, RoundTripsProgramsForEveryKey) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
        {"", {""}},
        {"move forward", {"move forward"}},
        {"name Rammer\r\nif scan enemy then\r\n  fire\r\nend if", {"name Rammer", "if scan enemy then", "  fire", "end if"}},
        {"a\r\n\r\nb\tc", {"a", "", "b\tc"}},                       // empty lines and tabs survive
        {std::string("x\x01\x7F\x80\xFE\xFF", 6), {std::string("x\x01\x7F\x80\xFE\xFF", 6)}},
        {"  padded line  \r\n  second  ", {"padded line  ", "  second"}},  // only the text's ends are trimmed
        {"only\rcarriage", {"only", "carriage"}},                     // a lone CR still ends a line
    };
    // These are the keys the file writer draws from. The encoder adds the closing line end itself,
    // which is why the texts need none and why "" comes back as one empty line.
    for (int key = 1; key <= 20; ++key) {
        for (const auto& [text, expected] : programs) {
            DecodedAiFile decoded = decode_ai_text(encode_ai_text(text, key), "p.ai");
            ASSERT_TRUE(decoded.ok) << decoded.error;
            EXPECT_EQ(decoded.lines, expected) << "key " << key << " text " << text;
        }
    }
}

TEST(AiCodec, EncodeFileDrawsAKeyFromOneToTwentyAndDecodesBack) {
    TempFolder dir;
    Random rng;
    std::string path = dir.file("bot.ai");
    std::string program = "name Bot\r\nturn left";
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(encode_ai_file(path, program, rng), "");
        std::vector<std::string> lines = lines_of(dir.read("bot.ai"));
        ASSERT_GE(lines.size(), 3u);
        double key = numeric_prefix(lines[1]) - kAiKeyOffset;
        EXPECT_GE(key, 1);
        EXPECT_LE(key, 20);
        // Comparing the whole line shows that the key is a whole number with nothing after it.
        EXPECT_EQ(lines[1], report_text(static_cast<long long>(key) + kAiKeyOffset));
        DecodedAiFile decoded = decode_ai_file(path);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.lines, (std::vector<std::string>{"name Bot", "turn left"}));
    }
    // The folder "missing" was not created, so the write must fail with a message.
    EXPECT_NE(encode_ai_file(dir.file("missing/bot.ai"), program, rng), "");
}

TEST(DecodeAiText, IsLenientWhereTheFormatAllows) {
    const int cr = 13, lf = 10;
    // Preamble lines, a marker in capitals with spaces, LF line ends, a key line with trailing text.
    std::string text = "junk\nmore junk\n  <START>  \n 320 key\n" + body({'h', 'i', cr, lf}, 3);
    DecodedAiFile decoded = decode_ai_text(text, "p.ai");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{"hi"}));

    // Text after the last line end is dropped; code 10 is dropped anywhere.
    decoded = decode_ai_text(file_with_body({'a', lf, 'b', cr, 'c', 'd'}), "p.ai");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{"ab"}));

    // A short body line leaves empty slices, which read as character 0.
    decoded = decode_ai_text("<start>\r\n 320\r\n 100\r\n 16 \r\n", "p.ai");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{std::string("a") + std::string(14, '\0')}));

    // No program line at all is a valid, empty program.
    decoded = decode_ai_text("<start>\r\n 320\r\n", "p.ai");
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.lines.empty());
}

TEST(DecodeAiText, HoldsAtMostOneThousandProgramLines) {
    std::vector<int> codes;
    for (int i = 0; i < 1000; ++i) codes.insert(codes.end(), {'x', 13, 10});
    DecodedAiFile full = decode_ai_text(file_with_body(codes), "p.ai");
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.lines.size(), 1000u);

    // One line too many refuses the whole file; the thousand lines before it are not handed back.
    codes.insert(codes.end(), {'x', 13, 10});
    DecodedAiFile over = decode_ai_text(file_with_body(codes), "p.ai");
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "Damaged AI file p.ai: more than 1000 program lines");
    EXPECT_TRUE(over.lines.empty());
}

// The writer refuses exactly what the reader would: a file it writes always loads.
TEST(EncodeAiFile, RefusesWhatNoReaderLoadsAndWritesNothing) {
    // `count` lines; a final line end would add a blank line of its own.
    auto lines = [](int count, const std::string& line) {
        std::string text = line;
        for (int i = 1; i < count; ++i) text += "\r\n" + line;
        return text;
    };
    // The limits apply to lines as the reader splits them: 999 joined lines and two more, parted
    // by CR LF and by a lone CR, make 1001. A line of 1000 characters followed by three LFs still
    // counts as 1000 long.
    const struct {
        const char* what;
        std::string program;
        std::string problem;  // "" when the file is written
    } cases[] = {
        {"1000 lines", lines(1000, "turn left"), ""},
        {"1001 lines", lines(1001, "turn left"), "more than 1000 program lines"},
        {"a line of 1000 characters", "beep\r\n" + std::string(1000, 'x'), ""},
        {"a line of 1001 characters", "beep\r\n" + std::string(1001, 'x') + "\r\nbeep",
         "program line 2 is longer than 1000 characters"},
        {"a final line end adds a blank line", lines(1000, "turn left") + "\r\n", "more than 1000 program lines"},
        {"a lone CR ends a line too", lines(999, "beep") + "\r\nbeep\rbeep", "more than 1000 program lines"},
        {"LF codes take no room", "beep\r\n" + std::string(1000, 'x') + "\n\n\n", ""},
    };
    TempFolder dir;
    Random rng;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("bot.ai");
        // Without this a refused case could read back the file an earlier case wrote, and the
        // "File not found" check would fail.
        std::remove(path.c_str());
        EXPECT_EQ(stored_program_problem(c.program), c.problem);
        const std::string error = encode_ai_file(path, c.program, rng);
        const DecodedAiFile read = decode_ai_file(path);
        if (c.problem.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(read.ok) << read.error;
        } else {
            EXPECT_EQ(error, "Cannot write " + path + ": " + c.problem + "; no AI file reader would load it");
            EXPECT_EQ(read.error, "File not found: " + path);
        }
    }
}

TEST(DecodeAiText, ReportsDamagedFilesByNameAndProblem) {
    // With key 3 a field must lie in 3 to 258: 259 gives 256 and 2 gives -1. Fields are four
    // characters wide, so the first one of " 1e999" is " 1e9", still far too large. An overflowing
    // key is reported at the first field and not on the key line. Line numbers count from the top
    // of the text and include empty lines.
    struct Case { std::string bytes; std::string error; } cases[] = {
        {"", "Damaged AI file bad.ai: the file is empty"},
        {"name x\r\nmove\r\n", "Damaged AI file bad.ai: no \"<start>\" line"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Damaged AI file bad.ai: no \"<start>\" line"},
        {"<start>\r\n", "Damaged AI file bad.ai: no key line after \"<start>\""},
        {"<start>\r\n 320\r\n 259 ", "Damaged AI file bad.ai: line 3, field 1 decodes to a code outside 0..255"},
        {"<start>\r\n 320\r\n 100 101 xyz ", "Damaged AI file bad.ai: line 3, field 3 decodes to a code outside 0..255"},
        {"<start>\r\n 320\r\n 16  16  2   ", "Damaged AI file bad.ai: line 3, field 3 decodes to a code outside 0..255"},
        {"<start>\r\n 320\r\n\r\n 1e999", "Damaged AI file bad.ai: line 4, field 1 decodes to a code outside 0..255"},
        {"<start>\r\n1e999\r\n 100", "Damaged AI file bad.ai: line 3, field 1 decodes to a code outside 0..255"},
    };
    for (const auto& c : cases) {
        DecodedAiFile decoded = decode_ai_text(c.bytes, "bad.ai");
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.error, c.error);
    }
    // The edges of the code range are fine.
    DecodedAiFile edges = decode_ai_text("<start>\r\n 320\r\n 258  3   16 ", "p.ai");
    ASSERT_TRUE(edges.ok) << edges.error;
    // 258 - 3 = 255 and 3 - 3 = 0, then 16 - 3 = 13 ends the line. The explicit length keeps the
    // zero character, at which a plain literal would stop.
    EXPECT_EQ(edges.lines, (std::vector<std::string>{std::string("\xFF\0", 2)}));
}

TEST(DecodeAiFile, NamesAMissingFile) {
    TempFolder dir;
    DecodedAiFile decoded = decode_ai_file(dir.file("gone.ai"));
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, "File not found: " + dir.file("gone.ai"));
}

TEST(WithAiExtension, AppendsOnlyWhenTheNameLacksIt) {
    EXPECT_EQ(with_ai_extension("rammer"), "rammer.ai");
    EXPECT_EQ(with_ai_extension("RAMMER.AI"), "RAMMER.AI");
    // ".ai" inside the name is enough to leave it alone; it need not stand at the end.
    EXPECT_EQ(with_ai_extension("my.ai.bak"), "my.ai.bak");
}

TEST(AiFilePassword, LastPasswordLineFromItsTenthCharacterOpensRegardlessOfCaseAndBlanks) {
    // "password" has eight letters, the ninth character is skipped whatever it is, and the
    // password starts at the tenth: "passwordXkey" gives "key". Blanks around the line go before
    // the counting. An empty password also opens for "anything" and "whatever", so those rows have
    // no refused text.
    struct Case { const char* what; std::vector<std::string> lines; const char* password; const char* opens; const char* refused; } cases[] = {
        {"no password line", {"name Bot", "turn left"}, "", "anything", nullptr},
        {"mixed case", {"  Password SeCret  "}, "SeCret", " SECRET ", "secrets"},
        {"the last line wins", {"password first", "password second"}, "second", "SECOND", "first"},
        {"no blank after the word", {"passwordXkey"}, "key", "KEY", "xkey"},
        {"nine characters: empty password", {"password!"}, "", "whatever", nullptr},
        {"shorter than the word", {"passwor"}, "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string password = file_password(c.lines);
        EXPECT_EQ(password, c.password);
        EXPECT_TRUE(password_opens(password, c.opens));
        if (c.refused) EXPECT_FALSE(password_opens(password, c.refused));
    }
}
