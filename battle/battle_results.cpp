// Battle results: final scores, the ranking, the result lines, the map snapshot and the summary
// text, plus the tournament's share of them.
#include "battle/battle_results.h"

#include <algorithm>
#include <array>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/replay_recorder.h"

namespace cybrawl {

namespace {

constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------------------------";

// Indexed by place, so entry 0 is a blank filler and place 1 reads entry 1. The labels are padded
// to 15 characters, the width result_line gives its first column.
constexpr std::string_view kPlaceLabels[kMaxUnits + 1] = {
    "",
    "1st Place      ", "2nd Place      ", "3rd Place      ", "4th Place      ", "5th Place      ",
    "6th Place      ", "7th Place      ", "8th Place      ", "9th Place      ", "10th Place     ",
};

void append_line(std::string& text, std::string_view line) {
    text += line;
    text += "\r\n";
}

// `value` filled from the left to exactly `width` characters: padded with spaces or cut.
void append_column(std::string& line, std::string_view value, size_t width) {
    // Cutting comes first: it keeps value.size() at or below width, so the unsigned subtraction
    // for the padding cannot wrap round. With width 3, "1000" becomes "100" and "7" becomes "7"
    // and two spaces.
    value = value.substr(0, width);
    line += value;
    line.append(width - value.size(), ' ');
}

// The columns add up to 99 characters whatever the values. The final score is passed in because
// u.score still holds the points earned in battle while the ranking is written.
std::string result_line(std::string_view place, const Unit& u, long long final_score) {
    std::string line;
    append_column(line, place, 15);
    append_column(line, u.unit_name, 11);
    append_column(line, " Damage:", 8);
    append_column(line, report_text(u.damage), 3);
    append_column(line, " Fuel:", 6);
    append_column(line, report_text(u.fuel), 8);
    append_column(line, " Score: ", 8);
    append_column(line, report_text(final_score), 8);
    append_column(line, " ", 1);
    append_column(line, u.unit_author, 31);
    return line;
}

// A cell must come out as exactly one character or the map's columns would shift, hence X for unit
// 10. Codes without a case of their own print as a blank.
char snapshot_character(int16_t code) {
    if (code >= 1 && code <= 9) return static_cast<char>('0' + code);
    switch (code) {
        case 10: return 'X';
        case kBarrierCell: return '@';
        case kFlagCell: return 'F';
        case kMineCell: return 'M';
        default: return ' ';
    }
}

void append_snapshot(std::string& text, const BattleGrid& grid) {
    text += "\r\n\r\n";
    append_line(text, "Battle Map Snapshot at end of round:");
    append_line(text, "F = Flag ");
    append_line(text, "M = Mine ");
    append_line(text, "# = Unit AI Number assigned in battle ");
    append_line(text, kSeparator);
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) text += snapshot_character(grid.at(column, row));
        text += "\r\n";
    }
}

void append_closing(std::string& text) {
    text += "\r\n\r\n";
    append_line(text, kSeparator);
    append_line(text, "End of Battle sequence");
    append_line(text, kSeparator);
    text += "\r\n";
}

// The ranking walk goes over every whole score from the top down; only the scores some unit
// holds write lines, so walking those alone in descending order gives the same places.
void rank_units(Battle& b, const std::array<long long, kMaxUnits + 1>& final_score) {
    BattleState& s = b.state;
    std::array<long long, kMaxUnits> scores{};
    int count = 0;
    for (int k = 1; k <= kMaxUnits; ++k) {
        if (!s.unit(k).unit_ai_file.empty()) scores[count++] = final_score[k];
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Scores 4000,
    // 3000, 4000 sort to 4000, 4000, 3000 and leave a count of 2: two units share 1st place and
    // the third is 2nd, not 3rd.
    std::sort(scores.begin(), scores.begin() + count, std::greater<>());
    count = static_cast<int>(std::unique(scores.begin(), scores.begin() + count) - scores.begin());

    b.results_block.clear();
    append_line(b.results_block, "");
    append_line(b.results_block, "Battle Results:");
    append_line(b.results_block, kSeparator);
    // In a tournament the slot carries on from where it stands, so winners already queued are
    // kept; any other battle starts again at slot 1.
    if (s.tournament_running != 1) s.next_winner_slot = 1;

    for (int place = 1; place <= count; ++place) {
        for (int k = 1; k <= kMaxUnits; ++k) {
            const Unit& u = s.unit(k);
            // finish_battle works out a score for unused slots too, so the file name test keeps
            // them out of the block. Units with equal scores are listed in slot order.
            if (u.unit_ai_file.empty() || final_score[k] != scores[place - 1]) continue;
            append_line(b.results_block, result_line(kPlaceLabels[place], u, final_score[k]));
            // A queue beyond its 2000 entries takes no more winners.
            if (place == 1 && s.next_winner_slot >= 1 && s.next_winner_slot <= kTournamentFiles) {
                // Every unit tied for 1st place is queued, each in a slot of its own.
                s.tournament_files[s.next_winner_slot] = u.unit_ai_file;
                ++s.next_winner_slot;
            }
        }
    }
}

}  // namespace

// Runs once per battle: it replaces each unit's score with the final one and adds the closing to
// the play-by-play, so a second run would score the scores again.
void finish_battle(Battle& b) {
    BattleState& s = b.state;

    // Damage of 66 and more takes the score below the 16-bit range, so it is computed wide.
    std::array<long long, kMaxUnits + 1> final_score{};
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        // A unit with score 300, damage 20 and burn rate 10 ends at 300 - 10000 - 10 + 5000 =
        // -4710.
        final_score[k] = static_cast<long long>(u.score) - 500LL * u.damage - u.burn_rate + 5000;
    }
    rank_units(b, final_score);
    b.final_scores = final_score;
    for (int k = 1; k <= kMaxUnits; ++k) {
        // Only the unit's 16-bit copy is clamped. A final score of -35000 is stored here as
        // -32768, while b.final_scores keeps the full value for unit_results.
        s.unit(k).score = static_cast<int16_t>(std::clamp<long long>(final_score[k], INT16_MIN, INT16_MAX));
    }

    if (b.settings.save_snapshot) append_snapshot(s.play_by_play, s.battle_grid);
    append_closing(s.play_by_play);
    // The results block and the play-by-play must both be complete here, since the summary copies
    // them.
    b.summary_text = b.summary_header + b.results_block + s.play_by_play;

    if (s.tournament_running == 1) {
        if (b.settings.save_tournament_summaries) {
            std::string error = append_to_tournament_file(b.working_folder, b.settings.tournament_file, b.summary_text);
            if (!error.empty()) b.port->message_box(error);
        }
        // The running tournament text takes the results block alone, and takes it even when the
        // append to the file failed.
        b.tournament_summary_text += b.results_block;
    } else {
        b.port->show_summary_button(true);
    }
    record_battle_end(b);
}

std::string append_to_tournament_file(const std::string& working_folder, const std::string& file_name,
                                      std::string_view summary_text) {
    std::string bytes(summary_text);
    bytes += "\r\n";
    return append_file_atomically(resolve_path(working_folder, file_name), bytes);
}

// Writes whatever summary text the battle holds, so finish_battle must have run first;
// BattleOutcome::summary_ready tells whether it has.
std::string save_summary(const Battle& b, const std::string& path) {
    return write_file_atomically(resolve_path(b.working_folder, path), b.summary_text + "\r\n");
}

}  // namespace cybrawl
