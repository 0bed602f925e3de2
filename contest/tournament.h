// The knock-out of a tournament: the queue of AI file names, the groups it hands out as battles
// and the winners it takes back, plus the contest file's dated header. The window and the command
// line both drive it; how a battle is played is theirs (contest/tournament_run.h runs them).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/battle_state.h"
#include "base/calendar_time.h"
#include "battle/headless_battle.h"

namespace cybrawl {

constexpr int kSmallestGroup = 2;
constexpr int kLargestGroup = 10;

constexpr std::string_view kTournamentComplete = "Tournament is Complete";
// The file the dated header always goes to, whatever the summaries are appended to.
constexpr std::string_view kContestFile = "contest.txt";
constexpr std::string_view kQueueFullMessage =
    "The tournament queue is full: the next winner would pass its 2000th entry, so the tournament ends here.";

enum class KnockOutEnd {
    Running,
    Complete,         // a group held fewer than two names
    Cancelled,        // tournament_running was cleared during a battle
    BattleNotPlayed,  // a battle could not be played (an AI file or the map failed)
    QueueFull,        // the next winners would pass the queue's last slot
};

// One battle of the knock-out: its group in battle-list positions 0..N-1 ("" past the names).
struct TournamentBattle {
    int number = 0;  // 1, 2, ... in the order the groups are taken from the queue
    std::array<std::string, kMaxUnits> entries;
    uint64_t seed = 0;
};

struct KnockOut {
    std::array<std::string, kTournamentFiles + 1> tournament_files;  // slots 1..2000; "" past the end
    int next_winner_slot = 1;
    int group_size = kSmallestGroup;
    uint64_t seed = 0;
    int read_position = 1;  // first slot of the next group
    int battles_planned = 0;
    int battles_recorded = 0;
    KnockOutEnd end = KnockOutEnd::Running;
    std::vector<std::string> last_winners;  // the champions once the knock-out is complete
};

// The folder's AI files ("*.ai" in any letter case) in name order, the same on every machine:
// letter case ignored, ties broken byte by byte.
struct AiFileList {
    bool ok = false;
    std::string error;
    std::vector<std::string> names;
};
AiFileList list_ai_files(const std::string& folder);

// Queue entries a knock-out of `file_count` files in groups of `group_size` fills when every battle
// has one winner: the files, then one entry per battle.
int queue_entries_needed(int file_count, int group_size);

enum class KnockOutStartStatus { Ready, GroupSizeOutOfRange, TooManyFiles };
struct KnockOutStart {
    KnockOutStartStatus status = KnockOutStartStatus::Ready;
    std::string message;  // "" when ready
};
// Fills the queue with `files` from slot 1 on. Refuses a group size outside 2..10 and a folder
// whose files and winners could not fit the queue.
KnockOutStart start_knock_out(KnockOut& ko, const std::vector<std::string>& files, int group_size, uint64_t seed);

// The next battle, when its group is known: all its slots are filled, or every earlier battle is
// recorded, so no winner can still arrive in it. Nothing while a group waits for winners, or once
// the knock-out has ended (a group of fewer than two names ends it as complete).
std::optional<TournamentBattle> plan_next_battle(KnockOut& ko);
// Takes back the battles in the order they were planned. Returns whether the battle counts (it was
// played to its results and its winners are queued); otherwise, or when the queue is full, the
// knock-out ends.
bool record_battle(KnockOut& ko, const PlayedBattle& played);

// The contest file's header: the date as MM-DD-YYYY, the time as HH:MM:SS, and a line holding one
// blank, each with a CR LF.
std::string contest_header(const CalendarTime& now);
// Creates "contest.txt" in `folder` holding only the header. Returns "" or an error message.
std::string write_contest_header(const std::string& folder, const CalendarTime& now);

}  // namespace cybrawl
