/*
 * Keeps a knock-out as one queue of names: files fill it from slot 1, groups are read off the
 * front and winners are appended behind. After start_knock_out has reset the state,
 * plan_next_battle moves the reading end and record_battle the writing end, so several battles may
 * be planned before the first result is back. Once the knock-out has ended, planning yields
 * nothing more. The remaining functions list a folder's AI files and write the dated header.
 */
#include "contest/tournament.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "base/random.h"

namespace cybrawl {

namespace {

bool is_ai_file_name(const std::string& name) {
    // The length test keeps substr in range and also turns away a file named just ".ai".
    return name.size() > 3 && iequals_ascii(std::string_view(name).substr(name.size() - 3), ".ai");
}

bool name_order(const std::string& a, const std::string& b) {
    const std::string la = to_lower_ascii(a), lb = to_lower_ascii(b);
    return la != lb ? la < lb : a < b;
}

}  // namespace

AiFileList list_ai_files(const std::string& folder) {
    namespace fs = std::filesystem;
    AiFileList list;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        std::string name = it->path().filename().string();
        if (is_ai_file_name(name) && it->is_regular_file(ignored)) list.names.push_back(std::move(name));
    }
    // An error partway through the folder ends up here too, so a partial list is dropped and not
    // handed on as the whole folder.
    if (ec) {
        list.error = "Cannot read the folder " + dir.string() + ": " + ec.message();
        list.names.clear();
        return list;
    }
    std::sort(list.names.begin(), list.names.end(), name_order);
    list.ok = true;
    return list;
}

int queue_entries_needed(int file_count, int group_size) {
    int entries = file_count;
    // Each battle read at p adds one winner at the back. With 5 files in groups of 3, the groups
    // at 1 and 4 raise the count to 6 and 7, and the group at 7 holds one name, so 7 entries are
    // needed.
    for (int p = 1; entries - p + 1 >= 2; p += group_size) ++entries;  // the group at p holds two names or more
    return entries;
}

KnockOutStart start_knock_out(KnockOut& ko, const std::vector<std::string>& files, int group_size, uint64_t seed) {
    // Must come before the queue is sized: with a group size of 1 the entries would grow as fast
    // as p, and that loop would not reach its end.
    if (group_size < kSmallestGroup || group_size > kLargestGroup)
        return {KnockOutStartStatus::GroupSizeOutOfRange,
                "The number of units in each battle must be 2 to 10, not " + std::to_string(group_size) + "."};
    const int count = static_cast<int>(files.size());
    const int needed = queue_entries_needed(count, group_size);
    if (needed > kTournamentFiles)
        return {KnockOutStartStatus::TooManyFiles,
                "Too many AI files for a tournament: " + std::to_string(count) + " files and their winners need " +
                    std::to_string(needed) + " places in the queue, which holds " + std::to_string(kTournamentFiles) +
                    "."};
    // Reset only after both refusals, so a refused start leaves the caller's knock-out as it was.
    ko = KnockOut{};
    for (int k = 0; k < count; ++k) ko.tournament_files[k + 1] = files[k];
    ko.next_winner_slot = count + 1;
    ko.group_size = group_size;
    ko.seed = seed;
    return {};
}

std::optional<TournamentBattle> plan_next_battle(KnockOut& ko) {
    if (ko.end != KnockOutEnd::Running) return std::nullopt;
    const int first = ko.read_position;
    const int last = first + ko.group_size - 1;
    // The queue is filled without gaps from slot 1, so a group is full when the next winner goes after it.
    const bool group_full = ko.next_winner_slot > last;
    // With 3 files in groups of 2, the second group is slots 3 and 4, and slot 4 waits for the
    // winner of battle 1. A short group is taken only when no result is outstanding, since nobody
    // can join it any more.
    if (!group_full && ko.battles_recorded < ko.battles_planned) return std::nullopt;

    TournamentBattle battle;
    int names = 0;
    // The last group may reach past the end of the queue; its entries there stay empty.
    for (int slot = first; slot <= last && slot <= kTournamentFiles; ++slot) {
        battle.entries[slot - first] = ko.tournament_files[slot];
        names += !ko.tournament_files[slot].empty();
    }
    if (names < 2) {
        ko.end = KnockOutEnd::Complete;
        return std::nullopt;
    }
    ko.read_position += ko.group_size;
    battle.number = ++ko.battles_planned;
    // The seed depends on the tournament's seed and the battle's number, not on when or on which
    // thread it is played.
    battle.seed = battle_seed(ko.seed, static_cast<uint64_t>(battle.number));
    return battle;
}

bool record_battle(KnockOut& ko, const PlayedBattle& played) {
    ++ko.battles_recorded;
    // Tested before `finished`, so a battle cut short by a stop ends the knock-out as cancelled
    // and not as unplayable.
    if (played.tournament_stopped) {
        ko.end = KnockOutEnd::Cancelled;
        return false;
    }
    if (!played.finished) {
        ko.end = KnockOutEnd::BattleNotPlayed;
        return false;
    }
    // Units sharing first place all go on, so two units that always tie refill the queue for ever.
    if (ko.next_winner_slot - 1 + static_cast<int>(played.winners.size()) > kTournamentFiles) {
        // Winners are queued all together or not at all: with 1999 slots used, two tied winners do
        // not fit and neither goes in.
        ko.end = KnockOutEnd::QueueFull;
        return true;
    }
    for (const std::string& winner : played.winners) ko.tournament_files[ko.next_winner_slot++] = winner;
    ko.last_winners = played.winners;
    return true;
}

std::string contest_header(const CalendarTime& now) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d\r\n%02d:%02d:%02d\r\n \r\n", now.month, now.day, now.year,
                  now.hour, now.minute, now.second);
    return text;
}

std::string write_contest_header(const std::string& folder, const CalendarTime& now) {
    return write_file_atomically(resolve_path(folder, std::string(kContestFile)), contest_header(now));
}

}  // namespace cybrawl
