// Ladders that are stopped and go on, shares of a plan, and the checks `rank` and `run-battles`
// make of what they are handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
const std::string kCli = std::string("'") + CYBRAWL_CLI_PATH + "'";

size_t lines_in(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The first `k` lines of `text` and half of the next one.
std::string cut_after(const std::string& text, size_t k) {
    size_t end = 0;
    for (size_t i = 0; i < k; ++i) end = text.find('\n', end) + 1;
    const size_t next = text.find('\n', end);
    return text.substr(0, end + (next - end) / 2);
}

class LadderResumeTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    LadderResumeTest() {
        fs::create_directory(scratch.file("bots"));
        for (const char* s : {"hunter.ai", "tank.ai", "wolf.ai", "medic.ai"})
            fs::copy_file(kSamples + "/" + s, scratch.file(std::string("bots/") + s));
    }
    CliResult run(const std::string& args) { return cybrawl::testing::run_cli(scratch, args); }
    // Runs a shell command line in the scratch; its stdout goes to shell-stdout.bin as it comes.
    CliResult shell(const std::string& command) {
        const std::string out = scratch.file("shell-stdout.bin"), err = scratch.file("shell-stderr.txt");
        const std::string line = "cd '" + scratch.path() + "' && { " + command + " ; } >'" + out + "' 2>'" + err + "'";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch.read("shell-stdout.bin"), scratch.read("shell-stderr.txt")};
    }
};

// A ladder stopped after k results (the last one half-written) and resumed gives the table and the
// results file of one that ran through, for pairs and for groups, with one job and with two.
TEST_F(LadderResumeTest, AStoppedLadderResumesToTheSameTable) {
    for (const std::string options : {"--rounds 2 --jobs 1", "--rounds 2 --jobs 2", "--size 3 --rounds 2 --jobs 2"}) {
        SCOPED_TRACE(options);
        const std::string ladder = "ladder --dir bots --seed 3 " + options;
        fs::remove(scratch.file("whole.jsonl"));
        CliResult whole = run(ladder + " --results whole.jsonl");
        ASSERT_EQ(whole.exit_code, 0) << whole.err;
        const std::string results = scratch.read("whole.jsonl");
        ASSERT_EQ(lines_in(results), 12u - (options.find("--size 3") != std::string::npos ? 4u : 0u));
        EXPECT_EQ(run("rank whole.jsonl").out, whole.out);
        for (size_t k : {size_t{0}, size_t{1}, size_t{5}}) {
            SCOPED_TRACE(k);
            scratch.write("cut.jsonl", cut_after(results, k));
            CliResult resumed = run(ladder + " --results cut.jsonl --resume");
            ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
            EXPECT_EQ(resumed.out, whole.out);
            EXPECT_EQ(scratch.read("cut.jsonl"), results);
        }
    }
    // Going on from a finished ladder plays nothing and ranks the same.
    CliResult again = run("ladder --dir bots --seed 3 --size 3 --rounds 2 --results whole.jsonl --resume");
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(again.out, run("rank whole.jsonl").out);
}

// Results handed in backwards and dealt over two files rank as the ladder that played them, table,
// CSV and JSON alike.
TEST_F(LadderResumeTest, ResultsOutOfOrderAcrossFilesRankAsInOrder) {
    CliResult ladder = run("ladder --dir bots --seed 7 --rounds 2 --results whole.jsonl --csv in.csv --json in.json");
    ASSERT_EQ(ladder.exit_code, 0) << ladder.err;
    std::vector<std::string> lines;
    std::istringstream whole(scratch.read("whole.jsonl"));
    for (std::string line; std::getline(whole, line);) lines.push_back(line + "\n");
    ASSERT_EQ(lines.size(), 12u);
    std::string first, second;
    for (size_t k = lines.size(); k-- > 0;) (k % 2 ? first : second) += lines[k];
    scratch.write("first.jsonl", first);
    scratch.write("second.jsonl", second);
    CliResult ranked = run("rank first.jsonl second.jsonl --csv out.csv --json out.json");
    ASSERT_EQ(ranked.exit_code, 0) << ranked.err;
    EXPECT_EQ(ranked.err, "");
    EXPECT_EQ(ranked.out, ladder.out);
    EXPECT_EQ(scratch.read("out.csv"), scratch.read("in.csv"));
    EXPECT_EQ(scratch.read("out.json"), scratch.read("in.json"));
}

TEST_F(LadderResumeTest, LadderResultsAreRefusedWhereTheyWouldMix) {
    ASSERT_EQ(run("ladder --dir bots --rounds 1 --results one.jsonl").exit_code, 0);
    const std::string one = scratch.read("one.jsonl");
    const struct {
        std::string args;
        int exit_code;
        std::string err;
    } cases[] = {
        {"ladder --dir bots --rounds 1 --results one.jsonl", 1,
         "one.jsonl holds results already; name a new file, or go on from them with --resume"},
        {"ladder --dir bots --rounds 2 --results one.jsonl --resume", 1, "one.jsonl:1: a result of plan "},
        {"ladder --dir bots --resume", 2, "--resume goes on from the file of --results"},
        {"ladder --dir bots --plan --results x.jsonl", 2, "give either --plan or --results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(scratch.read("one.jsonl"), one);
    }
}

// run-battles keeps what a stopped run wrote: shares of the plan resumed from cut files give the
// results of one uninterrupted run, line for line.
TEST_F(LadderResumeTest, SharesResumedFromCutFilesGiveTheWholeResults) {
    scratch.write("plan.jsonl", run("ladder --dir bots --rounds 2 --plan").out);
    CliResult whole = run("run-battles --dir bots < plan.jsonl");
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const std::string direct = run("ladder --dir bots --rounds 2").out;
    for (int n : {1, 3, 5}) {
        SCOPED_TRACE(n);
        std::string all;
        for (int k = 0; k < n; ++k) {
            const std::string share = "--share " + std::to_string(k) + "/" + std::to_string(n);
            CliResult first = run("run-battles --dir bots " + share + " < plan.jsonl");
            ASSERT_EQ(first.exit_code, 0) << first.err;
            // Share k holds lines k+1, k+1+n, ... of the plan, in order.
            std::regex number("\"battle\":(\\d+)");
            int expected = k + 1;
            for (std::sregex_iterator it(first.out.begin(), first.out.end(), number), end; it != end; ++it, expected += n)
                EXPECT_EQ(std::stoi((*it)[1].str()), expected);
            EXPECT_EQ(expected, k + 1 + n * static_cast<int>(lines_in(first.out)));
            const std::string file = "share" + std::to_string(k) + ".jsonl";
            scratch.write(file, cut_after(first.out, lines_in(first.out) / 2));
            CliResult resumed = run("run-battles --dir bots " + share + " --resume " + file + " < plan.jsonl");
            ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
            EXPECT_EQ(resumed.out, "");
            EXPECT_EQ(scratch.read(file), first.out);
            all += first.out;
        }
        EXPECT_EQ(lines_in(all), lines_in(whole.out));
        scratch.write("all.jsonl", all);
        EXPECT_EQ(run("rank all.jsonl").out, direct);
    }
    CliResult other = run("ladder --dir bots --rounds 1 --plan | " + kCli + " run-battles --dir bots --resume share0.jsonl");
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_NE(other.err.find("stdin line 1: a battle of plan "), std::string::npos) << other.err;
}

// A result is written as soon as its battle is done: the writer of the plan waits (for a minute at
// most) until the first two results are out before it ends its input.
TEST_F(LadderResumeTest, ResultsAreWrittenBeforeTheInputEnds) {
    scratch.write("plan.jsonl", run("ladder --dir bots --rounds 1 --plan").out);
    for (const std::string jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        fs::remove(scratch.file("seen"));
        CliResult r = shell("{ head -n 2 plan.jsonl; for i in $(seq 600); do "
                            "[ \"$(grep -c . shell-stdout.bin 2>/dev/null)\" = 2 ] && echo seen > seen && break; sleep 0.1; "
                            "done; } | " + kCli + " run-battles --dir bots --jobs " + jobs);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(scratch.read("seen"), "seen\n");
        EXPECT_EQ(lines_in(r.out), 2u);
    }
}

TEST_F(LadderResumeTest, RankRefusesAPartialLadderUnlessAskedAndCountsRepeats) {
    ASSERT_EQ(run("ladder --dir bots --rounds 2 --results all.jsonl").exit_code, 0);
    const std::string all = scratch.read("all.jsonl");
    ASSERT_EQ(lines_in(all), 12u);
    std::string first_five = cut_after(all, 5);
    first_five = first_five.substr(0, first_five.rfind('\n') + 1);
    scratch.write("five.jsonl", first_five);
    scratch.write("first.jsonl", all.substr(0, all.find('\n') + 1));
    const struct {
        std::string args;
        int exit_code;
        std::string err;
    } cases[] = {
        {"rank five.jsonl", 1,
         "cybrawl-cli rank: 7 of the plan's 12 battles have no result (battles 6, 7, 8, 9, 10, 11, 12); --partial ranks the rest\n"},
        {"rank first.jsonl", 1,
         "cybrawl-cli rank: 11 of the plan's 12 battles have no result (battles 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ...); "
         "--partial ranks the rest\n"},
        {"rank --partial five.jsonl", 0,
         "cybrawl-cli rank: 7 of the plan's 12 battles have no result (battles 6, 7, 8, 9, 10, 11, 12); ranking the rest\n"},
        {"rank all.jsonl five.jsonl", 0,
         "cybrawl-cli rank: 5 result lines repeat a battle read before with the same result, counted once (the first at "
         "five.jsonl:1)\n"},
        {"rank first.jsonl all.jsonl", 0,
         "cybrawl-cli rank: 1 result line repeats a battle read before with the same result, counted once (the first at "
         "all.jsonl:1)\n"},
        {"rank all.jsonl", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.err.empty()) EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.empty(), c.exit_code != 0);
    }
}

// run-battles plays what ladder would play and nothing else: a plan line whose settings ladder
// refuses is refused with ladder's words.
TEST_F(LadderResumeTest, RunBattlesChecksSettingsAsLadderDoes) {
    const std::string plan = run("ladder --dir bots --rounds 1 --plan").out;
    const std::string first = plan.substr(0, plan.find('\n') + 1);
    const struct {
        std::string from, to, option;
    } cases[] = {
        {"\"damage\":\"10\"", "\"damage\":\"123\"", "--damage 123"},
        {"\"ammo\":\"30\"", "\"ammo\":\"nan\"", "--ammo nan"},
        {"\"fuel\":\"2500\"", "\"fuel\":\"99999\"", "--fuel 99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string line = first;
        ASSERT_NE(line.find(c.from), std::string::npos);
        line.replace(line.find(c.from), c.from.size(), c.to);
        scratch.write("bad.jsonl", line);
        CliResult ladder = run("ladder --dir bots --rounds 1 " + c.option);
        ASSERT_EQ(ladder.exit_code, 2);
        const std::string message = ladder.err.substr(ladder.err.find(": ") + 2);  // after "cybrawl-cli ladder: "
        CliResult played = run("run-battles --dir bots < bad.jsonl");
        EXPECT_EQ(played.exit_code, 1);
        EXPECT_EQ(played.err, "cybrawl-cli run-battles: stdin line 1: battle 1: " + message) << played.err;
        EXPECT_NE(played.out.find("\"error\":"), std::string::npos);
        EXPECT_EQ(played.out.find("\"results\":"), std::string::npos);
    }
}

TEST_F(LadderResumeTest, InputThatCannotBeReadFailsWithOneLine) {
    ASSERT_EQ(::system(("mkfifo '" + scratch.file("fifo") + "'").c_str()), 0);
    fs::create_directory(scratch.file("folder"));
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"run-battles --dir bots < folder", "cybrawl-cli run-battles: cannot read stdin: Is a directory\n"},
        {"rank - < folder", "cybrawl-cli rank: cannot read stdin: Is a directory\n"},
        {"rank fifo", "cybrawl-cli rank: cannot read fifo: it is not a regular file\n"},
        {"rank folder", "cybrawl-cli rank: cannot read folder: it is a folder\n"},
        {"rank missing.jsonl", "cybrawl-cli rank: cannot open missing.jsonl: No such file or directory\n"},
        {"run-battles --resume fifo < /dev/null", "cybrawl-cli run-battles: cannot use fifo for results: it is not a regular file\n"},
        {"run-battles --share 2/2 < /dev/null", "cybrawl-cli run-battles: --share needs K/N with 0 <= K < N, got '2/2'"},
        {"run-battles --share 1 < /dev/null", "cybrawl-cli run-battles: --share needs K/N with 0 <= K < N, got '1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
    // A line that never ends is refused at the limit, not read to its end.
    for (const char* command : {"run-battles --dir bots", "rank -"}) {
        SCOPED_TRACE(command);
        CliResult r = shell("{ head -c 200000000 /dev/zero; echo; } | " + kCli + " " + command);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(": stdin: line 1 is longer than 65536 bytes; no plan or result line is\n"), std::string::npos) << r.err;
    }
}

// A sanitizer's shadow memory takes far more address space than any limit below.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CYBRAWL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CYBRAWL_SANITIZED 1
#endif

// A plan of a million rounds is printed as it is made: it starts at once and holds little memory.
TEST_F(LadderResumeTest, ALongPlanStreams) {
#ifdef CYBRAWL_SANITIZED
    GTEST_SKIP() << "the address-space limit cannot hold a sanitized program";
#endif
    CliResult r = shell("ulimit -v 400000; " + kCli + " ladder --dir bots --rounds 1000000 --plan | head -n 2");
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(lines_in(r.out), 2u) << r.err;
    EXPECT_NE(r.out.find("\"battle\":2,\"of\":6000000,"), std::string::npos) << r.out;
}

}  // namespace
