// Hostile and broken input, full disks and closed outputs: the command line says so with its exit
// code and one line on stderr, and never aborts or hangs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ai/ai_file.h"
#include "base/random.h"
#include "support/cli_run.h"

// gcc names the address sanitizer with a macro, clang with a feature test.
#if defined(__has_feature)
#define CLANG_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define CLANG_ADDRESS_SANITIZER 0
#endif

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;
using cybrawl::testing::TempFolder;

class FailureExitCodes : public ::testing::Test {
protected:
    TempFolder dir;

    FailureExitCodes() {
        write_program("IDLE.AI", "; idle\r\n");
        write_program("DOUBLER.AI", "assign v1 x\r\na:\r\nassign v1 ~v1 ~v1\r\ngoto a\r\n");
    }

    void write_program(const std::string& name, const std::string& text) {
        cybrawl::Random rng;
        ASSERT_EQ(cybrawl::encode_ai_file(dir.file(name), text, rng), "");
    }

    CliResult cli(const std::string& args) { return cybrawl::testing::run_cli(dir, args); }

    // A shell line run inside the folder, where "$CLI" names cybrawl-cli; its stdout and stderr are
    // caught unless the line sends them elsewhere.
    CliResult shell(const std::string& line) {
        const std::string out = dir.file("shell-stdout.bin"), err = dir.file("shell-stderr.txt");
        const std::string command = "cd '" + dir.path() + "' && CLI='" + CYBRAWL_CLI_PATH + "' && { " + line +
                                    "; } >'" + out + "' 2>'" + err + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, cybrawl::testing::read_bytes(out),
                cybrawl::testing::read_bytes(err)};
    }

    static bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }
};

TEST_F(FailureExitCodes, AnUnwritableStdoutExitsOne) {
    dir.write("bad.txt", "move forwrd\n");
    for (const char* args : {"battle --fuel 5 IDLE.AI IDLE.AI", "decode IDLE.AI", "--help", "check bad.txt",
                             "check IDLE.AI bad.txt", "ladder --fuel 5 --rounds 1 IDLE.AI DOUBLER.AI",
                             "ladder --plan IDLE.AI DOUBLER.AI"}) {
        SCOPED_TRACE(args);
        CliResult r = shell("\"$CLI\" " + std::string(args) + " >/dev/full");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find("stdout"), std::string::npos) << r.err;
    }
}

// Every option and operand that names a file or a folder, in every command, in both spellings.
TEST_F(FailureExitCodes, EmptyFileNamesAreUsageErrors) {
    for (const char* args :
         {"battle --summary '' IDLE.AI IDLE.AI", "battle --trace '' IDLE.AI IDLE.AI", "battle --map '' IDLE.AI IDLE.AI",
          "battle --map= IDLE.AI IDLE.AI", "battle --dir '' IDLE.AI", "battle --scenario ''", "battle IDLE.AI ''",
          "battle '' IDLE.AI", "tournament --dir ''", "tournament --map ''", "tournament --summary-file=",
          "ladder --dir '' IDLE.AI IDLE.AI", "ladder --map '' IDLE.AI IDLE.AI", "ladder --csv '' IDLE.AI IDLE.AI",
          "ladder --json '' IDLE.AI IDLE.AI", "ladder --json= IDLE.AI IDLE.AI", "ladder '' IDLE.AI DOUBLER.AI",
          "run-battles --dir ''", "rank ''", "rank --csv '' -", "rank --json '' -", "encode '' out.ai",
          "encode bad.txt ''", "decode ''", "decode --password x ''", "sign-map '' out.map", "sign-map IN.MAP ''",
          "check-map ''", "check ''", "check IDLE.AI ''"}) {
        SCOPED_TRACE(args);
        CliResult r = cli(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(FailureExitCodes, InputsThatAreNoFilesOrTooBigAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo(dir.file("fifo.ai").c_str(), 0600), 0);
    fs::resize_file(dir.write("HUGE.AI", ""), cybrawl::kMaxAiFileBytes + 1);
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"decode /dev/zero", "Cannot read /dev/zero: it is not a regular file"},
        {"decode fifo.ai", "Cannot read fifo.ai: it is not a regular file"},
        {"decode HUGE.AI", "Cannot read HUGE.AI: it is larger than 8388608 bytes"},
        {"battle --map /dev/urandom IDLE.AI IDLE.AI", "Cannot read /dev/urandom: it is not a regular file"},
        {"battle HUGE.AI IDLE.AI", "Cannot read HUGE.AI: it is larger than 8388608 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The time limit turns a hang on the FIFO into a failure instead of a stuck test.
        CliResult r = shell("timeout 20 \"$CLI\" " + c.args + " </dev/null");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(FailureExitCodes, HostileProgramsNeitherTakeTheMemoryNorStallTheBattle) {
    // Doubling a variable every pass: with a memory cap the battle still ends normally. (The
    // address sanitizer reserves more address space than any cap allows, so it runs without.)
#if defined(__SANITIZE_ADDRESS__) || CLANG_ADDRESS_SANITIZER
    const std::string memory_cap;
#else
    const std::string memory_cap = "ulimit -v 1000000; ";
#endif
    CliResult doubling = shell(memory_cap + "\"$CLI\" battle --fuel 10 DOUBLER.AI IDLE.AI");
    EXPECT_EQ(doubling.exit_code, 0) << doubling.err;
    EXPECT_NE(doubling.out.find("End of Battle sequence"), std::string::npos);

    // A line of a megabyte is refused when the file loads, naming the file and the line.
    dir.write("LONG.AI", cybrawl::encode_ai_text("beep\r\nassign v1 " + std::string(1 << 20, 'x'), 3));
    CliResult long_line = cli("battle LONG.AI IDLE.AI");
    EXPECT_EQ(long_line.exit_code, 1);
    EXPECT_EQ(long_line.err, "Damaged AI file LONG.AI: program line 2 is longer than 1000 characters\n");
}

TEST_F(FailureExitCodes, AFailedSaveExitsOneNamingTheFile) {
    fs::create_directory(dir.file("taken.txt"));
    CliResult r = cli("battle --fuel 5 --summary taken.txt IDLE.AI IDLE.AI");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("End of Battle sequence"), std::string::npos) << "the summary is still shown";
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_NE(r.err.find("Cannot write " + fs::absolute(dir.file("taken.txt")).string() + ": it is a folder"),
              std::string::npos)
        << r.err;
}

}  // namespace
