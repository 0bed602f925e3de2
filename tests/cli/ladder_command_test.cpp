/*
 * Plays small ladders of the sample bots through cybrawl-cli and checks that different routes to a
 * ranking agree byte for byte. A ladder can run in one process, or be split: `ladder --plan`
 * prints one line per battle, `run-battles` reads those lines from stdin and prints result lines,
 * and `rank` turns result lines into the table. The tests join these steps with files or shell
 * pipes in a scratch folder, then feed them wrong bots, bad lines and impossible settings. The
 * last tests check the HTML page, which both `ladder` and `rank` can write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;

// The first test plays this folder in place; the others copy from it, so that they can add,
// replace or rename bots.
const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";

// The members are protected and not private because the page tests derive from this fixture.
class LadderCommandTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    // Callers put pipes, redirections and && into `args`, so the text must reach a shell. For a
    // pipe the exit code is that of its last command.
    CliResult run(const std::string& args) { return cybrawl::testing::run_cli(scratch, args); }
    // A folder of the scratch holding copies of some samples.
    std::string bots(const std::string& name, const std::vector<std::string>& samples) {
        // copy_file throws when the target exists, so one test cannot copy the same sample into
        // the same folder twice.
        fs::create_directory(scratch.file(name));
        for (const std::string& s : samples) fs::copy_file(kSamples + "/" + s, scratch.file(name + "/" + s));
        return scratch.file(name);
    }
};

TEST_F(LadderCommandTest, SameRankingForEveryNumberOfJobs) {
    const std::string common = "ladder --dir '" + kSamples + "' --rounds 2 --seed 5 --csv out.csv --json out.json ";
    CliResult one = run(common + "--jobs 1");
    ASSERT_EQ(one.exit_code, 0) << one.err;
    // Read before the loop, because the later runs write to the same two names.
    const std::string csv = scratch.read("out.csv"), json = scratch.read("out.json");
    for (int jobs : {2, 3}) {
        SCOPED_TRACE(jobs);
        CliResult many = run(common + "--jobs " + std::to_string(jobs));
        ASSERT_EQ(many.exit_code, 0) << many.err;
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(scratch.read("out.csv"), csv);
        EXPECT_EQ(scratch.read("out.json"), json);
    }
    // Nine samples, 36 pairings, two rounds; every bot in the table, each with 16 battles.
    EXPECT_NE(one.out.find("\r\n72 battles\r\n"), std::string::npos) << one.out;
    // The name is padded to 12 columns, so "tank.ai" gets five spaces and "minelayer.ai" none; a
    // name longer than 12 would make the unsigned subtraction wrap. The count is 16 because a bot
    // meets eight others in two rounds.
    for (const char* bot : {"crawler.ai", "drunkard.ai", "hunter.ai", "medic.ai", "minelayer.ai", "sniper.ai", "tank.ai",
                            "tutor.ai", "wolf.ai"})
        EXPECT_NE(one.out.find(std::string(bot) + std::string(12 - std::string(bot).size(), ' ') + "       16"), std::string::npos) << bot;
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "rank,bot,battles,wins,draws,losses,score_share,rating,rating_low,rating_high");
    EXPECT_NE(json.find("\"battles_played\":72"), std::string::npos);
}

// A plan spread over two processes at a time by xargs, ranked from the files they wrote, gives the
// in-process ladder's bytes: for pairs on the default map, and for groups taking two maps in turn.
TEST_F(LadderCommandTest, PlanThroughXargsRanksAsTheLadder) {
    const std::string dir = bots("bots", {"hunter.ai", "tank.ai", "wolf.ai", "medic.ai", "sniper.ai"});
    // The maps exist in the bots folder and not in the scratch folder itself, and the options name
    // them without a folder, so `ladder` and `run-battles` must both find them through --dir.
    fs::copy_file(kSamples + "/orchard.map", scratch.file("bots/orchard.map"));
    fs::copy_file(kSamples + "/crossroads.map", scratch.file("bots/crossroads.map"));
    for (const std::string options : {"--rounds 3", "--size 3 --rounds 2 --map orchard.map --map crossroads.map --tournament-rules"}) {
        SCOPED_TRACE(options);
        const std::string ladder = "ladder --dir bots --seed 11 " + options;
        CliResult direct = run(ladder);
        ASSERT_EQ(direct.exit_code, 0) << direct.err;
        // xargs hands four plan lines at a time to a small shell script, which gets the program's
        // path as $0 and the lines as "$@"; -d keeps the quotes in the JSON intact. Five bots in
        // pairs over three rounds make 30 lines, so eight runs, the last with two. $$ is the
        // process id of that shell and gives each run its own result file. The old result files
        // are removed first, or the second set of options would be ranked together with results of
        // the first plan.
        CliResult plan = run(ladder + " --plan > plan.jsonl && rm -f result.* && xargs -a plan.jsonl -d '\\n' -n 4 -P 2 sh -c "
                             "'printf \"%s\\n\" \"$@\" | \"$0\" run-battles --dir bots > result.$$' '" CYBRAWL_CLI_PATH "'"
                             " && '" CYBRAWL_CLI_PATH "' rank result.*");
        ASSERT_EQ(plan.exit_code, 0) << plan.err;
        // The names of the result files follow process ids, not the plan, so `rank` must not
        // depend on the order in which it reads the results.
        EXPECT_EQ(plan.out, direct.out);
        EXPECT_EQ(plan.err, "");
    }
}

// The three sound bots make three pairings in one round; had the broken one been counted there
// would be six battles. Its name may appear in the warning on stderr but not in the table.
TEST_F(LadderCommandTest, BotThatFailsToLoadIsLeftOutAndTheLadderRunsOn) {
    const std::string dir = bots("bots", {"hunter.ai", "tank.ai", "wolf.ai"});
    scratch.write("bots/broken.ai", "a program never encoded\r\n");
    CliResult r = run("ladder --dir bots --rounds 1");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("broken.ai"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; left out of the ladder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("broken.ai"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n3 battles\r\n"), std::string::npos) << r.out;
}

TEST_F(LadderCommandTest, RunBattlesRefusesABotThatIsNotThePlansAndRankCountsItUnplayed) {
    bots("bots", {"hunter.ai", "tank.ai", "wolf.ai"});
    CliResult plan = run("ladder --dir bots --rounds 1 --plan");
    ASSERT_EQ(plan.exit_code, 0);
    scratch.write("plan.jsonl", plan.out);
    // tank.ai keeps its name but now holds another bot's program, so the name alone cannot reveal
    // the change. Without overwrite_existing the copy would throw.
    fs::copy_file(kSamples + "/medic.ai", scratch.file("bots/tank.ai"), fs::copy_options::overwrite_existing);
    CliResult played = run("run-battles --dir bots < plan.jsonl");
    EXPECT_EQ(played.exit_code, 1);
    EXPECT_NE(played.err.find("tank.ai is not the file the plan was made with"), std::string::npos) << played.err;
    // The output of the failed run is used on purpose. Of the three pairings two need tank.ai, so
    // `rank` must find one battle played and two not, and still succeed.
    scratch.write("results.jsonl", played.out);
    CliResult ranked = run("rank results.jsonl");
    EXPECT_EQ(ranked.exit_code, 0) << ranked.err;
    EXPECT_NE(ranked.out.find("\r\n1 battles, 2 not played\r\n"), std::string::npos) << ranked.out;
}

TEST_F(LadderCommandTest, RankNamesBadLinesAndKeepsPlansApart) {
    bots("bots", {"hunter.ai", "tank.ai", "wolf.ai"});
    // The same bots with another seed make a different plan, which is what the mixing cases below
    // depend on.
    const std::string a = run("ladder --dir bots --rounds 1 --plan | '" CYBRAWL_CLI_PATH "' run-battles --dir bots").out;
    const std::string b = run("ladder --dir bots --rounds 1 --seed 2 --plan | '" CYBRAWL_CLI_PATH "' run-battles --dir bots").out;
    // The cuts below count on three complete lines; with a line feed missing, find would return
    // npos and adding 1 would wrap to 0.
    ASSERT_EQ(std::count(a.begin(), a.end(), '\n'), 3);
    scratch.write("a.jsonl", a);
    scratch.write("b.jsonl", b);
    const std::string first_two = a.substr(0, a.find('\n', a.find('\n') + 1) + 1);
    scratch.write("two.jsonl", first_two);
    scratch.write("bad.jsonl", a.substr(0, a.find('\n') + 1) + "{\"plan\": 3}\n");
    // Mixed plans are refused in either order, and the first file read sets the plan: with a.jsonl
    // first, b.jsonl:1 is blamed. Repeats and --partial give a notice on stderr but exit 0, while
    // a gap without --partial exits 1.
    const struct {
        std::string args;
        int exit_code;
        std::string err;
    } cases[] = {
        {"rank bad.jsonl", 1, "cybrawl-cli rank: bad.jsonl:2: not a result line: \"plan\" is missing\n"},
        {"rank a.jsonl b.jsonl", 1, "b.jsonl:1: a result of plan "},
        {"rank b.jsonl a.jsonl", 1, "results of different plans are not ranked together"},
        {"rank a.jsonl a.jsonl", 0, "3 result lines repeat a battle read before"},  // counted once
        {"rank two.jsonl", 1, "cybrawl-cli rank: 1 of the plan's 3 battles have no result (battle 3); --partial ranks the rest\n"},
        {"rank --partial two.jsonl", 0,
         "cybrawl-cli rank: 1 of the plan's 3 battles have no result (battle 3); ranking the rest\n"},
        {"rank missing.jsonl", 1, "cybrawl-cli rank: cannot open missing.jsonl: No such file or directory\n"},
        {"rank", 2, "name at least one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        if (c.err.empty()) EXPECT_EQ(r.err, "");
        else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(LadderCommandTest, RefusesWhatCannotMakeALadder) {
    bots("bots", {"hunter.ai", "tank.ai"});
    // As many bytes as 32 rows of 47, but with no line ends and no checksum.
    scratch.write("bots/unsigned.map", std::string(32 * 47, '0'));
    // Code 2 is for options that are wrong by themselves, code 1 for what shows up with the bots
    // and maps at hand: --size 11 can never be right, while --size 3 fails because two bots
    // loaded. The name clash is reported although other/hunter.ai does not exist.
    const struct {
        std::string args;
        int exit_code;
        std::string err;
    } cases[] = {
        {"ladder --dir bots --size 11", 2, "--size needs a number of units from 2 to 10, got '11'"},
        {"ladder --dir bots --rounds 0", 2, "--rounds needs a number from 1 to 1000000"},
        {"ladder --dir bots --jobs 0", 2, "--jobs needs a number from 1 to 256"},
        {"ladder --dir bots --fuel 0", 2, "Starting Fuel needs a whole number from 1 to 32767, got '0'"},
        {"ladder --dir bots --frobnicate", 2, "unknown option '--frobnicate'"},
        {"ladder --dir bots bots/hunter.ai", 2, "give either --dir or FILEs, not both"},
        {"ladder --dir bots --size 3", 1, "2 bots loaded; a ladder of battles of 3 needs at least 3"},
        {"ladder --dir bots --map unsigned.map", 1, "unsigned.map: CheckSum Failure"},
        {"ladder --dir bots --map none.map", 1, "none.map"},
        {"ladder bots/hunter.ai other/hunter.ai", 1, "two bots are named hunter.ai"},
        {"run-battles --jobs x", 2, "--jobs needs a number from 1 to 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    scratch.write("garbage.jsonl", "\r\nnot json\r\n");
    CliResult garbage = run("run-battles --dir bots < garbage.jsonl");
    EXPECT_EQ(garbage.exit_code, 1);
    EXPECT_NE(garbage.err.find("stdin line 2: not JSON"), std::string::npos) << garbage.err;
}

}  // namespace

namespace {

// A page of three samples with a name the page must keep as text; the ladder's and rank's.
class LadderPageCommandTest : public LadderCommandTest {
protected:
    // Copied by hand because `bots` keeps the sample's name. The <b> has no closing tag since a
    // file name cannot contain a slash.
    void SetUp() override {
        bots("bots", {"hunter.ai", "tank.ai"});
        fs::copy_file(kSamples + "/wolf.ai", scratch.file("bots/<b>wolf.ai"));
    }
};

}  // namespace

TEST_F(LadderPageCommandTest, LadderAndRankWriteTheSamePageOfTheSameResults) {
    CliResult ladder = run("ladder --dir bots --rounds 1 --seed 3 --html page.html");
    ASSERT_EQ(ladder.exit_code, 0) << ladder.err;
    const std::string page = scratch.read("page.html");
    // The third name is given as it must stand in the HTML source, with < and > escaped; the raw
    // spelling must not occur anywhere in the page.
    for (const char* bot : {"hunter.ai", "tank.ai", "&lt;b&gt;wolf.ai"}) {
        SCOPED_TRACE(bot);
        EXPECT_NE(page.find(std::string("<td class=\"bot\">") + bot + "</td>"), std::string::npos);
    }
    EXPECT_EQ(page.find("<b>wolf"), std::string::npos);
    EXPECT_NE(page.find("<p>3 bots, 3 battles played."), std::string::npos) << page;

    // Uses the same bots, rounds and seed as above, so the plan is the same. `rank` starts only if
    // `run-battles` succeeded.
    CliResult ranked = run("ladder --dir bots --rounds 1 --seed 3 --plan | '" CYBRAWL_CLI_PATH
                           "' run-battles --dir bots > results.jsonl && '" CYBRAWL_CLI_PATH "' rank --html ranked.html results.jsonl");
    ASSERT_EQ(ranked.exit_code, 0) << ranked.err;
    EXPECT_EQ(ranked.out, ladder.out);
    // The pages must be equal to the byte, so anything that differs between two runs, such as a
    // time or a file name, would fail here.
    EXPECT_EQ(scratch.read("ranked.html"), page);

    // A page that cannot be saved makes the exit code 1, but the battles are already played and
    // their table must not be lost.
    CliResult unwritable = run("ladder --dir bots --rounds 1 --html no-such-folder/page.html");
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder/page.html"), std::string::npos) << unwritable.err;
    EXPECT_NE(unwritable.out.find("3 battles"), std::string::npos) << "the table is still printed";
}

// The page as a browser builds it, where Debian's chromium is installed: every bot a row of the
// ranking and the cross-table, and the name that looks like markup still text.
TEST_F(LadderPageCommandTest, ChromiumReadsThePageFromAFile) {
    if (std::system("command -v chromium > /dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
    ASSERT_EQ(run("ladder --dir bots --rounds 1 --html page.html").exit_code, 0);
    // The time limit turns a hanging browser into a non-zero exit code. Chromium refuses to start
    // as root with its sandbox on, hence --no-sandbox. --dump-dom prints the document as the
    // browser parsed it, and stderr is dropped because the browser logs there.
    const std::string command = "cd '" + scratch.path() + "' && timeout 120 chromium --headless --no-sandbox --disable-gpu "
                                "--dump-dom 'file://" + scratch.file("page.html") + "' > dom.html 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string dom = scratch.read("dom.html");
    EXPECT_NE(dom.find("<h2>Pairings</h2>"), std::string::npos) << dom;
    // Chromium escapes < and > again when it prints text, so a name kept as text shows up in the
    // same spelling as in the source. Had it been parsed as markup, a real <b> element would be
    // printed, which the last check catches.
    for (const char* bot : {"hunter.ai", "tank.ai", "&lt;b&gt;wolf.ai"}) {
        SCOPED_TRACE(bot);
        EXPECT_NE(dom.find(std::string("<td class=\"bot\">") + bot + "</td>"), std::string::npos);
    }
    EXPECT_EQ(dom.find("<b>wolf"), std::string::npos);
}
