/*
 * Plays whole knock-out tournaments whose battles are decided by a callback, and checks the order
 * of the groups, the seeds, the champions and how each tournament ends. Most tests go through
 * run(), which starts a KnockOut with seed 77, hands it to run_knock_out and records the battles
 * as they are taken back. Tests that look into the queue or spoil a battle call start_knock_out
 * and run_knock_out themselves, and check for Ready in between. The last tests use a temporary
 * folder for the contest header, the list of AI files and real headless battles.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "ai/ai_file.h"
#include "battle/battle_start.h"
#include "battle/headless_battle.h"
#include "contest/tournament.h"
#include "contest/tournament_run.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using Names = std::vector<std::string>;

// Unused places in entries are empty strings. Dropping them while keeping the order lets a group
// be compared with a plain list of names.
Names group_of(const TournamentBattle& battle) {
    Names names;
    for (const std::string& entry : battle.entries)
        if (!entry.empty()) names.push_back(entry);
    return names;
}

// Who places first in a battle, decided by the test instead of a fight.
using Judge = std::function<Names(const TournamentBattle&)>;

// Stands in for a fight: the judge's names become the winners as they are, and an empty list means
// nobody took first place. finished must be true, or the battle would end the tournament instead
// of counting.
PlayedBattle judged(const TournamentBattle& battle, const Judge& judge) {
    PlayedBattle played;
    played.finished = true;
    played.winners = judge(battle);
    played.results_block = "battle " + std::to_string(battle.number) + "\r\n";
    return played;
}

// What is left of a tournament after run() returns. The KnockOut itself is gone by then, so its
// last winners and queue position are copied here.
struct KnockOutRun {
    std::vector<Names> groups;  // in the order the battles were taken back
    std::vector<uint64_t> seeds;
    KnockOutEnd end = KnockOutEnd::Running;
    Names champions;
    // Slots are numbered from 1 and hold the files first, then the winners. Five files and two
    // winners therefore leave this at 8.
    int next_winner_slot = 0;
};

// Each call builds its own KnockOut, so nothing passes from one tournament to the next. jobs is
// handed to run_knock_out and must not change anything recorded here.
KnockOutRun run(const Names& files, int group_size, const Judge& judge, int jobs = 1) {
    auto ko = std::make_unique<KnockOut>();
    EXPECT_EQ(start_knock_out(*ko, files, group_size, 77).status, KnockOutStartStatus::Ready);
    KnockOutRun r;
    r.end = run_knock_out(
        *ko, jobs, [&](const TournamentBattle& battle) { return judged(battle, judge); },
        [&](const TournamentBattle& battle, const PlayedBattle&, bool counts) {
            EXPECT_TRUE(counts);
            // groups holds the battles taken back so far, so this demands the numbers 1, 2, 3 and
            // so on without a gap, even when a later battle finishes earlier.
            EXPECT_EQ(battle.number, static_cast<int>(r.groups.size()) + 1);
            r.groups.push_back(group_of(battle));
            r.seeds.push_back(battle.seed);
        });
    r.champions = ko->last_winners;
    r.next_winner_slot = ko->next_winner_slot;
    return r;
}

// The first name of the group always wins; names starting with "tie" share first place with it.
Names first_wins(const TournamentBattle& battle) {
    Names winners;
    // winners is empty just for the first name, and rfind from position 0 matches only at the
    // start of a name. The group A, tie1 gives both names; the group B, A gives B alone.
    for (const std::string& name : group_of(battle))
        if (winners.empty() || name.rfind("tie", 0) == 0) winners.push_back(name);
    return winners;
}

TEST(KnockOutTest, GroupsComeFromTheQueueAndWinnersGoToItsBack) {
    struct Case {
        const char* what;
        Names files;
        int size;
        std::vector<Names> groups;
        Names champions;
    };
    // In the first case A and C win and go behind E, so the queue goes on with E, A, C. E beats A
    // and is appended, then C beats E and is the only name left. With shared first place both
    // names are appended, which is why A and tie1 meet twice.
    const Case cases[] = {
        {"five files in pairs", {"A", "B", "C", "D", "E"}, 2,
         {{"A", "B"}, {"C", "D"}, {"E", "A"}, {"C", "E"}}, {"C"}},
        {"a last group smaller than N", {"A", "B", "C", "D"}, 3, {{"A", "B", "C"}, {"D", "A"}}, {"D"}},
        {"shared first place appends both", {"A", "tie1", "B", "C"}, 2,
         {{"A", "tie1"}, {"B", "C"}, {"A", "tie1"}, {"B", "A"}, {"tie1", "B"}}, {"tie1"}},
        {"one group holds every file", {"A", "B", "C"}, 10, {{"A", "B", "C"}}, {"A"}},
        {"one file: no battle", {"A"}, 2, {}, {}},
        {"no file: no battle", {}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnockOutRun r = run(c.files, c.size, first_wins);
        // A tournament without any battle is complete too, but its champions stay empty, even when
        // one file was entered.
        EXPECT_EQ(r.end, KnockOutEnd::Complete);
        EXPECT_EQ(r.groups, c.groups);
        EXPECT_EQ(r.champions, c.champions);
    }
}

TEST(KnockOutTest, ABattleWithoutFirstPlaceAppendsNothingAndTheQueueShrinks) {
    // A-B gives no winner, so the third battle is C against the winner of C-D... which is C-D's.
    Judge judge = [](const TournamentBattle& battle) {
        return battle.number == 1 ? Names{} : first_wins(battle);
    };
    KnockOutRun r = run({"A", "B", "C", "D", "E"}, 2, judge);
    // Nobody from battle 1 returns, so A and B are out. C wins battle 2 and goes behind E; battle
    // 3 is then E against C, and E is left alone.
    EXPECT_EQ(r.groups, (std::vector<Names>{{"A", "B"}, {"C", "D"}, {"E", "C"}}));
    EXPECT_EQ(r.champions, Names{"E"});
    EXPECT_EQ(r.next_winner_slot, 8);  // five files and two winners
}

TEST(KnockOutTest, EveryBattleHasItsOwnSeedMadeOfTheTournamentSeedAndItsNumber) {
    KnockOutRun r = run({"A", "B", "C", "D"}, 2, first_wins);
    ASSERT_EQ(r.seeds.size(), 3u);
    // Battle numbers start at 1 and the index at 0, hence k + 1.
    for (size_t k = 0; k < r.seeds.size(); ++k) EXPECT_EQ(r.seeds[k], battle_seed(77, k + 1));
    EXPECT_NE(r.seeds[0], r.seeds[1]);
    EXPECT_NE(battle_seed(77, 1), battle_seed(78, 1));
}

TEST(KnockOutTest, ParallelBattlesAreTakenBackInTheTournamentsOrder) {
    // Early battles take longest, so later ones finish first whenever they can run at once.
    Judge slow_first = [](const TournamentBattle& battle) {
        // Battles 1 to 4 sleep 16, 12, 8 and 4 milliseconds, later ones not at all. The sleep sits
        // in the judge because that runs while the battle is being played.
        std::this_thread::sleep_for(std::chrono::milliseconds(battle.number <= 4 ? 20 - 4 * battle.number : 0));
        return first_wins(battle);
    };
    Names files;
    for (char c = 'a'; c <= 'q'; ++c) files.push_back(std::string(1, c) + (c % 5 == 0 ? "tie" : ""));
    for (int size : {2, 3, 10}) {
        SCOPED_TRACE(size);
        // The run with one job is the reference. Later groups are made of earlier winners, so a
        // result taken back out of turn would change the groups that follow.
        KnockOutRun in_turn = run(files, size, first_wins, 1);
        for (int jobs : {2, 5}) {
            KnockOutRun parallel = run(files, size, slow_first, jobs);
            EXPECT_EQ(parallel.groups, in_turn.groups) << jobs;
            EXPECT_EQ(parallel.seeds, in_turn.seeds);
            EXPECT_EQ(parallel.champions, in_turn.champions);
        }
    }
}

TEST(KnockOutTest, TwoUnitsThatAlwaysTieEndTheTournamentWhenTheQueueIsFull) {
    auto ko = std::make_unique<KnockOut>();
    ASSERT_EQ(start_knock_out(*ko, {"A", "B"}, 2, 1).status, KnockOutStartStatus::Ready);
    int counted = 0;
    KnockOutEnd end = run_knock_out(
        *ko, 3, [](const TournamentBattle& battle) { return judged(battle, group_of); },
        [&](const TournamentBattle&, const PlayedBattle&, bool counts) { counted += counts; });
    // Each battle takes two names and appends two, so the queue never gets shorter and only its
    // fixed size can end the tournament.
    EXPECT_EQ(end, KnockOutEnd::QueueFull);
    // Each battle appends two names; after 999 battles slots 1..2000 are full.
    EXPECT_EQ(ko->battles_recorded, 1000);
    EXPECT_EQ(counted, 1000);  // the battle that found no room was played and is kept
    EXPECT_EQ(ko->next_winner_slot, kTournamentFiles + 1);
    // A and B are appended in that order each time, so B stands in every even slot, the last one
    // included.
    EXPECT_EQ(ko->tournament_files[kTournamentFiles], "B");
}

TEST(KnockOutTest, AFailedOrCancelledBattleEndsTheTournamentWithoutCounting) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        auto ko = std::make_unique<KnockOut>();
        ASSERT_EQ(start_knock_out(*ko, {"A", "B", "C", "D"}, 2, 1).status, KnockOutStartStatus::Ready);
        std::vector<std::pair<int, bool>> taken;
        KnockOutEnd end = run_knock_out(
            *ko, 2,
            [&](const TournamentBattle& battle) {
                PlayedBattle played = judged(battle, first_wins);
                if (battle.number == 2) {
                    // One flag makes both cases: false leaves the battle unfinished, true leaves
                    // it finished but marks the tournament as stopped.
                    played.finished = cancelled;
                    played.tournament_stopped = cancelled;
                }
                return played;
            },
            [&](const TournamentBattle& battle, const PlayedBattle&, bool counts) {
                taken.emplace_back(battle.number, counts);
            });
        EXPECT_EQ(end, cancelled ? KnockOutEnd::Cancelled : KnockOutEnd::BattleNotPlayed);
        // The spoiled battle is still handed to the callback, with counts false, and no battle
        // follows it.
        EXPECT_EQ(taken, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
        // Four files and the winner of battle 1 fill slots 1 to 5; battle 2 appends nothing.
        EXPECT_EQ(ko->next_winner_slot, 6);
    }
}

TEST(KnockOutTest, FoldersWhoseFilesAndWinnersCannotFitAreRefused) {
    // The need is the files plus one winner per battle, ties left aside. A battle takes out a
    // group and puts one name back, so 5 files in groups of 3 need two battles and 5 + 2 entries.
    EXPECT_EQ(queue_entries_needed(0, 2), 0);
    EXPECT_EQ(queue_entries_needed(1, 2), 1);
    EXPECT_EQ(queue_entries_needed(5, 2), 9);   // four battles
    EXPECT_EQ(queue_entries_needed(5, 3), 7);   // two battles
    EXPECT_EQ(queue_entries_needed(1000, 2), 1999);
    EXPECT_EQ(queue_entries_needed(1001, 2), 2001);

    auto ko = std::make_unique<KnockOut>();
    Names files(1001, "X.AI");
    KnockOutStart start = start_knock_out(*ko, files, 2, 1);
    EXPECT_EQ(start.status, KnockOutStartStatus::TooManyFiles);
    EXPECT_NE(start.message.find("1001 files"), std::string::npos) << start.message;
    // 1000 files need 1999 entries and fit into the 2000 slots; the 1001 files before needed 2001.
    files.pop_back();
    EXPECT_EQ(start_knock_out(*ko, files, 2, 1).status, KnockOutStartStatus::Ready);
    // These sizes lie just outside the accepted range; 2 and 10 are started successfully by other
    // tests.
    for (int size : {1, 11}) EXPECT_EQ(start_knock_out(*ko, files, size, 1).status, KnockOutStartStatus::GroupSizeOutOfRange);
}

TEST(KnockOutTest, ContestHeaderIsTheDateTheTimeAndALineHoldingOneBlank) {
    // The fields go in as year, month, day, hour, minute, second, but the date is written month
    // first, with two digits for month and day.
    EXPECT_EQ(contest_header({2026, 3, 7, 9, 5, 3}), "03-07-2026\r\n09:05:03\r\n \r\n");
    EXPECT_EQ(contest_header({1999, 12, 31, 23, 59, 58}), "12-31-1999\r\n23:59:58\r\n \r\n");

    testing::TempFolder scratch;
    // The older text must be replaced, not added to.
    scratch.write("contest.txt", "an older tournament");
    ASSERT_EQ(write_contest_header(scratch.path(), {2026, 1, 2, 3, 4, 5}), "");
    EXPECT_EQ(scratch.read("contest.txt"), "01-02-2026\r\n03:04:05\r\n \r\n");
}

TEST(KnockOutTest, TheFoldersAiFilesAreListedInNameOrder) {
    testing::TempFolder scratch;
    // The ending counts in any case, but it must be the last part of the name and follow a dot.
    // Alpha.AI and alpha.ai are two files only on a file system that tells case apart, which this
    // test needs.
    for (const char* name : {"wolf.ai", "Alpha.AI", "alpha.ai", "beta.Ai", "notes.txt", "ai", "tank.ai.bak"})
        scratch.write(name, "x");
    // A folder with the right ending must not be listed as a file.
    std::filesystem::create_directory(scratch.file("folder.ai"));
    AiFileList list = list_ai_files(scratch.path());
    ASSERT_TRUE(list.ok) << list.error;
    EXPECT_EQ(list.names, (Names{"Alpha.AI", "alpha.ai", "beta.Ai", "wolf.ai"}));

    AiFileList missing = list_ai_files(scratch.file("nowhere"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("nowhere"), std::string::npos);
}

// A unit whose first line is an event, so the play-by-play of the first pass shows the click label
// before any pass has been counted.
constexpr const char* kBackfire = "self destruct\r\nidle:\r\ngoto idle\r\n";
// Loops without doing anything, so it outlives the unit that destroys itself and wins.
constexpr const char* kIdle = "idle:\r\ngoto idle\r\n";

TEST(HeadlessBattleTest, ATournamentBattlePlaysTheSameAfterAnyEarlierBattle) {
    testing::TempFolder scratch;
    Random rng;
    ASSERT_EQ(encode_ai_file(scratch.file("BACK.AI"), kBackfire, rng), "");
    ASSERT_EQ(encode_ai_file(scratch.file("IDLE.AI"), kIdle, rng), "");
    const std::array<std::string, kMaxUnits> entries = {"BACK.AI", "IDLE.AI"};

    HeadlessBattle request;
    request.entries = entries;
    request.working_folder = scratch.path();
    request.settings.starting_fuel = "400";
    request.seed = 99;
    request.tournament = true;
    request.battle_number = 3;
    PlayedBattle fresh = play_headless_battle(request);
    ASSERT_TRUE(fresh.finished);
    EXPECT_EQ(fresh.winners, Names{"IDLE.AI"});
    EXPECT_NE(fresh.summary_text.find("Battle number:               3\r\n"), std::string::npos);
    EXPECT_NE(fresh.summary_text.find("\r\n0 AI #1 self destructs"), std::string::npos) << fresh.summary_text;

    // The same battle in a Battle that has just played another one, as the window plays them.
    auto b = std::make_unique<Battle>();
    b->working_folder = scratch.path();
    b->settings = request.settings;
    b->settings.save_tournament_summaries = false;
    prepare_tournament_battle(*b, {"IDLE.AI", "BACK.AI", "IDLE.AI"}, 5);
    ASSERT_TRUE(start_battle(*b).summary_ready());
    // The earlier battle must leave a label other than "0" behind; otherwise the comparison below
    // could not show a label carried over into the next battle.
    ASSERT_NE(b->state.click_label, "0");
    // One less than the 3 of the fresh request. The two summaries can only match if the number has
    // gone up by one when the text is written.
    b->state.battle_number = 2;
    prepare_tournament_battle(*b, entries, 99);
    PlayedBattle after = played_battle_of(*b, start_battle(*b));
    EXPECT_EQ(after.summary_text, fresh.summary_text);
    EXPECT_EQ(after.winners, fresh.winners);
}

}  // namespace
}  // namespace cybrawl
