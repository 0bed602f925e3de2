// cybrawl-cli check: the program checker's lines and exit codes.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_file.h"
#include "support/cli_run.h"

using namespace cybrawl;

namespace {

// Each test gets its own folder and runs the command there, so programs go by their bare names.
struct CheckCommand : ::testing::Test {
    cybrawl::testing::TempFolder dir;
    cybrawl::testing::CliResult cli(const std::string& args) { return cybrawl::testing::run_cli(dir, args); }
};

TEST_F(CheckCommand, PrintsFileLineMessageAndExitsByWhatItFound) {
    dir.write("good.txt", "name Good\r\nturn left\r\n");
    // Ends its lines with a bare LF where good.txt uses CR LF, and both must be read alike.
    dir.write("bad.txt", "name Bad\nmove forwrd\ndebug on\n");
    dir.write("traced.txt", "debug on\nturn left\n");
    dir.write("BAD.AI", encode_ai_text("turn left\r\ngoto nowhere", 3));

    auto good = cli("check good.txt");
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_EQ(good.out, "");

    auto traced = cli("check traced.txt");
    EXPECT_EQ(traced.exit_code, 0) << "a note is no problem";
    EXPECT_EQ(traced.out.rfind("traced.txt:1: note: ", 0), 0u) << traced.out;

    // good.txt prints nothing, so the output must begin with bad.txt. The line end in front of the
    // later search texts makes sure those messages start a line of their own.
    auto bad = cli("check good.txt bad.txt BAD.AI");
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.out.rfind("bad.txt:2: \"move forwrd\" is not a command", 0), 0u) << bad.out;
    EXPECT_NE(bad.out.find("\nbad.txt:3: note: "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("\nBAD.AI:2: \"goto nowhere\""), std::string::npos) << "AI files are decoded: " << bad.out;
}

// A name or a line holding a line end or ESC shows escaped: one line per problem, and no terminal
// escape reaches the screen.
TEST_F(CheckCommand, ControlCharactersInNamesAndLinesShowEscaped) {
    dir.write("two\nrows.txt", "move\x1b[2Jforwrd\n");
    // The shell's printf turns the escapes into a real line end and a real ESC, so the program
    // gets them inside the names. The missing second file decides the exit code: 2 wins over the 1
    // that the bad line alone would give.
    auto r = cli("check \"$(printf 'two\\nrows.txt')\" \"$(printf 'gone\\033.txt')\"");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out.rfind("two\\nrows.txt:1: \"move\\x1b[2", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.err, "cybrawl-cli check: File not found: gone\\x1b.txt\n");
    EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos);
}

// Reading stops at the first line a program cannot hold, and the check says so there.
TEST_F(CheckCommand, AHugeTextIsCheckedUpToTheLineLimit) {
    // Comment lines count towards the limit too. The first line that no longer fits is 1001, and
    // it gives one message, not one for each of the 99000 lines left over.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "; line\n";
    dir.write("big.txt", text);
    auto r = cli("check big.txt");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "big.txt:1001: a program holds at most 1000 lines: the lines from here on cannot be loaded and "
                     "are not checked\n");
}

TEST_F(CheckCommand, UsageAndUnreadableFilesExitTwo) {
    dir.write("bad.txt", "jump\n");
    dir.write("broken.ai", "no start marker here\r\n");
    // The last case pairs a program that has a problem with a file that cannot be decoded, and the
    // unreadable file again sets the exit code.
    struct Case { const char* args; const char* err; } cases[] = {
        {"check", "expected at least one program"},
        {"check --fast bad.txt", "unknown option '--fast'"},
        {"check missing.txt", "missing.txt"},
        {"check bad.txt broken.ai", "broken.ai"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto run = cli(c.args);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    auto help = cli("check --help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("FILE:LINE: message"), std::string::npos);
}

}  // namespace
