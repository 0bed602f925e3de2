// The program checker: one small program for every message, clean programs that must stay
// clean (the samples among them), and the check command of cybrawl-cli.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "ai/program_check.h"

using namespace cybrawl;

namespace {

// Takes the same path as a program typed as text: it is cut into lines first, then checked. Line
// numbers in the results therefore count from 1 in the given string.
std::vector<ProgramProblem> check_text(const std::string& text) { return check_program(program_text_lines(text)); }

// Used as the failure text of the checks below. An empty list gives a phrase of its own, so a
// failure that found nothing does not print a blank.
std::string describe(const std::vector<ProgramProblem>& problems) {
    std::string text;
    for (const ProgramProblem& p : problems) text += std::to_string(p.line) + ": " + p.message + "\n";
    return text.empty() ? "(no problem)" : text;
}

std::string lines_of(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// `count` words " x".
std::string words(int count) {
    // Each word brings its blank in front, so the result is appended directly to a line. "assign
    // v1 #cur_fuel" has three words, and words(99) brings it to 102.
    std::string text;
    for (int i = 0; i < count; ++i) text += " x";
    return text;
}

// A "math" line of `words` words.
std::string math_line(int words) {
    // The start has four words and each pass adds two. For 102 the loop runs 49 times, 4 + 98 =
    // 102. An odd count comes out one word longer, since operators and operands are added in
    // pairs.
    std::string line = "math v1 = 1";
    for (int w = 4; w < words; w += 2) line += " + 1";
    return line;
}

TEST(ProgramCheck, EveryMessageOnAProgramThatShowsIt) {
    struct Case {
        const char* what;
        std::string program;
        // Where the problem is reported, counted from 1. An open block is reported at its header,
        // not at the end of the text, a label defined twice at its second definition, and a label
        // in capitals at the goto that misses it.
        int line;
        ProblemKind kind;
        // Each is searched for as a plain piece of the message, quotation marks included. An empty
        // list checks line and kind alone.
        std::vector<std::string> words;  // the message must name these
    } cases[] = {
        {"misspelt command", "name Bot\nmove forwrd\n", 2, ProblemKind::Unrecognised, {"\"move forwrd\""}},
        {"missing then", "if scan found enemy fire weapon\n", 1, ProblemKind::MissingThen, {"then"}},
        {"unknown condition", "if facing nort then turn left\n", 1, ProblemKind::UnknownCondition, {"\"if facing nort\""}},
        {"end if alone", "turn left\nend if\n", 2, ProblemKind::UnmatchedEndIf, {"end if"}},
        {"endif after a label closed the block", "if facing north then\nfire weapon\nloop:\nendif\n", 4,
         ProblemKind::UnmatchedEndIf, {}},
        {"block open at the end", "turn left\nif shield is up then\nlower shield\n", 2, ProblemKind::OpenBlock, {"end if"}},
        {"51 nested blocks", lines_of(51, "if facing north then"), 51, ProblemKind::TooManyBlocks, {"50"}},
        {"missing label", "goto hideout\n", 1, ProblemKind::MissingLabel, {"\"hideout:\""}},
        {"label in capitals", "Hunt:\nturn left\ngoto hunt\n", 3, ProblemKind::LabelCase, {"line 1", "lower case"}},
        {"guarded goto to a capital label", "Hunt:\nif bump barrier then goto hunt\n", 2, ProblemKind::LabelCase, {}},
        {"label beyond line 498", "goto far\n" + lines_of(497, "") + "far:\n", 1, ProblemKind::LabelOutOfReach,
         {"line 499", "498"}},
        {"label defined twice", "loop:\nturn left\nloop:\ngoto loop\n", 3, ProblemKind::DuplicateLabel, {"line 1"}},
        {"text from line 500 on", "turn left\n" + lines_of(498, "; padding") + "fire weapon\n", 500,
         ProblemKind::NeverExecuted, {"499"}},
        {"more than 1000 lines", lines_of(1001, "; comment"), 1001, ProblemKind::TooManyLines, {"1000"}},
        {"operator of two characters", "if ammo is >= 5 then fire weapon\n", 1, ProblemKind::OperatorReadPartly,
         {"\">=\"", "\">\"", "if value"}},
        {"three-digit number", "if ammo is > 100 then fire weapon\n", 1, ProblemKind::NumberReadPartly,
         {"\"100\" as 10", "if value"}},
        {"three-digit number inside a block", "if facing north then\nif fuel is < 150 then turn left\nend if\n", 2,
         ProblemKind::NumberReadPartly, {"15"}},
        {"coordinate with three digits", "if x coordinate is = 123 then turn left\n", 1, ProblemKind::NumberReadPartly, {"12"}},
        {"unknown value operator", "if value 3 == 3 then beep\n", 1, ProblemKind::UnknownValueOperator, {"\"==\""}},
        {"math of 102 words", math_line(102) + "\n", 1, ProblemKind::TooManyWords, {"100 words"}},
        {"if value of 102 words", "if value 1 = 1 then assign v1" + words(95) + "\n", 1, ProblemKind::TooManyWords, {}},
        {"102 words with a value to expand", "assign v1 #cur_fuel" + words(99) + "\n", 1, ProblemKind::TooManyWords, {}},
        {"scan typo", "scan forwards\n", 1, ProblemKind::NoScan, {"\"scan forwards\""}},
        {"scan position out of range", "scan position 9\n", 1, ProblemKind::NoScan, {}},
        {"debug on", "debug on\nturn left\n", 1, ProblemKind::DebugOnlyWhenWatched, {"watched", "--watch"}},
        {"guarded command misspelt", "if random is 2 then fire wepon\n", 1, ProblemKind::Unrecognised, {"\"fire wepon\""}},
        {"variable name without ~ in if value", "if value v1 > 3 then turn left\n", 1, ProblemKind::BareVariable,
         {"\"v1\"", "\"~v1\""}},
        {"variable name on the right, in capitals", "if value 3 < V2 then turn left\n", 1, ProblemKind::BareVariable, {"\"~v2\""}},
        {"variable name as a math operand", "math v2 = 4 - v0\n", 1, ProblemKind::BareVariable, {"\"~v0\""}},
        {"division by a written 0", "math v2 = 5 / 0\n", 1, ProblemKind::DivisionByZero, {"\"/ 0\"", "fails"}},
        {"guarded division of a variable by 0.0", "if facing north then math v2 = ~v1 / 0.0\n", 1,
         ProblemKind::DivisionByZero, {"\"/ 0.0\""}},
        {"assign without a value", "assign v1\n", 1, ProblemKind::AssignWithoutValue, {"\"assign v1\"", "assign v1 25"}},
        {"guarded assign without a value", "if random is 3 then ASSIGN V7   \n", 1, ProblemKind::AssignWithoutValue,
         {"\"assign v7\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ProgramProblem> problems = check_text(c.program);
        bool found = false;
        for (const ProgramProblem& p : problems) {
            // Other problems in the same program are passed over, so a case requires its own
            // problem but does not forbid more. If several match, each of them must contain the
            // words.
            if (p.line != c.line || p.kind != c.kind) continue;
            found = true;
            for (const std::string& word : c.words) EXPECT_NE(p.message.find(word), std::string::npos) << p.message;
        }
        EXPECT_TRUE(found) << describe(problems);
        // Ties the kinds in the table to their weight: the debug kind is a note, and the other
        // kinds listed are not. A new note kind needs this line changed.
        EXPECT_EQ(is_note(c.kind), c.kind == ProblemKind::DebugOnlyWhenWatched);
    }
}

TEST(ProgramCheck, LinesTheInterpreterTakesGiveNoProblem) {
    // Many of these lie just beside a case above. "> 5" and "< 50" fit the two digits that are
    // read, and ">=" is whole in "if value" though not in "if ammo is". Dividing by ~v3 or
    // #cur_ammo is accepted because the value is known only during the battle, and 0 / 5 because
    // only the divisor matters. The empty text has to pass as well.
    const char* clean[] = {
        "name Rover the Great\nauthor Someone\npassword secret\niff code red team\n",
        "lift:\ngoto lift\n",                                        // "if" inside a label's name
        "if ammo is > 5 then fire weapon\nif damage is < 50 then attempt repairs\n",
        "if x coordinate is = 5 then turn right\nif fuel is > 9 then move forward\n",
        "if value ~v1 >= #cur_ammo then goto reload\nreload:\nmath v2 = ~v1 * 2\nassign v3 ~v2\n",
        "if facing north then\nfire weapon\nif bump barrier then\nturn right\nendif\nend if\n",
        "if facing north then\nturn left\nloop:\ngoto loop\n",   // a label closes the block
        "if facing north then if bump barrier then turn right\n",
        "scan perimeter\nscan position 3\ncross scan\ncorner scan\nscan left\nscan right\nlong range scan\n",
        "scan forward\nif scan found enemy then discharge energy\nif scan found nothing then self destruct\n",
        "~v1\n",                                                     // a command held in a variable
        "; only comments\n\n   \n",
        "generate random\nif random is 4 then launch missile\nif no ammo then lay mines on\nlay mines off\n",
        "raise shield\nif shield is up then lower shield\nbeep\ndebug off\nif missile ready then launch missile\n",
        "MOVE   FORWARD\n\tTurn Left\n",
        "if value #enemy_x > #x_pos then move backward\n",
        "math v2 = ~v1 / ~v3\nmath v4 = 10 / 4\nmath v5 = ~v1 / #cur_ammo\nmath v6 = 0 / 5\n",  // a divisor the battle knows
        "math v7 = 1 2 / 0\n",                                   // "/" stands where no operator is read
        "assign v1 25\nassign v2 ~v1\nif value ~v1 > ~v2 then assign v3 v\n",
        "",
    };
    for (const char* program : clean) {
        SCOPED_TRACE(program);
        // Notes are not allowed here either. The second check_text runs only on failure, to print
        // what was found.
        EXPECT_TRUE(check_text(program).empty()) << describe(check_text(program));
    }
}

TEST(ProgramCheck, EverySampleIsClean) {
    const std::filesystem::path samples = std::filesystem::path(CYBRAWL_SOURCE_DIR) / "samples";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        // The folder may hold other files. Subfolders are not searched.
        if (entry.path().extension() != ".ai") continue;
        SCOPED_TRACE(entry.path().filename().string());
        DecodedAiFile file = decode_ai_file(entry.path().string());
        // The lines are of use only after a successful decode, so a file that cannot be read ends
        // the test with its error.
        ASSERT_TRUE(file.ok) << file.error;
        // A sample may raise notes, so turning debugging on does not fail it, while a problem of
        // another kind does.
        for (const ProgramProblem& p : check_program(file.lines))
            EXPECT_TRUE(is_note(p.kind)) << p.line << ": " << p.message;
        ++checked;
    }
    // Without a minimum the test would pass on an empty folder. Samples can be added freely, but
    // fewer than eight fail here.
    EXPECT_GE(checked, 8);
}

TEST(ProgramCheck, ProblemsComeInLineOrderAndTextLinesAreNumberedAsTheCodeBoxShowsThem) {
    // "\r\n" and "\n" both end a line, and a last line without a break still counts.
    EXPECT_EQ(program_text_lines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // Two breaks make two lines, the second one empty. The final break does not open a third.
    EXPECT_EQ(program_text_lines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    // One problem on each line, of three different kinds: a block never closed, an unknown command
    // and a goto without its label.
    const auto problems = check_text("if facing north then\njump\ngoto nowhere\n");
    // Stops the test on another count, since the three elements are indexed next.
    ASSERT_EQ(problems.size(), 3u) << describe(problems);
    EXPECT_EQ(problems[0].line, 1);  // the open block, found only at the end of the program
    EXPECT_EQ(problems[1].line, 2);
    EXPECT_EQ(problems[2].line, 3);
}

// The note explains a rule once; a program that turns debugging on in many places gets it on the
// first of them only.
TEST(ProgramCheck, TheDebugNoteComesOnce) {
    const auto problems = check_text("debug on\nturn left\ndebug on\nif random is 1 then debug on\nDEBUG ON\n");
    int notes = 0;
    for (const ProgramProblem& p : problems) {
        // A problem of another kind fails here, so the count below is a count of notes.
        EXPECT_EQ(p.kind, ProblemKind::DebugOnlyWhenWatched) << describe(problems);
        ++notes;
    }
    EXPECT_EQ(notes, 1) << describe(problems);
    EXPECT_EQ(problems.front().line, 1);
}

// A text far longer than a program is cut at the first line that could not load, which the
// checker reports; nothing past it is read or checked.
TEST(ProgramCheck, AHugeTextIsReadUpToTheFirstLineNoProgramHolds) {
    // lines_of gives 200000 lines and 1001 come back: the 1000 a program can hold and one more,
    // which is enough for the checker to see that the text is too long.
    const std::vector<std::string> lines = program_text_lines(lines_of(200000, "move forwrd"));
    ASSERT_EQ(lines.size(), 1001u);
    const auto problems = check_program(lines);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back().line, 1001);
    EXPECT_EQ(problems.back().kind, ProblemKind::TooManyLines);
    EXPECT_NE(problems.back().message.find("not checked"), std::string::npos) << problems.back().message;
}

}  // namespace
