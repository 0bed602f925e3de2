#pragma once
#include <string>
#include <string_view>
#include "base/battle.h"
namespace cybrawl {
// A unit's final score: what it earned by hits, less this much per point of damage and its burn
// rate, plus the start.
constexpr long long kScoreStart = 5000;
constexpr long long kScoreLostPerDamage = 500;
// Scores and ranks the units, writes the results block and completes the summary text; in a
// tournament also feeds the winners back and appends to the tournament's file and text.
void finish_battle(Battle& b);
// "Save to file": summary text + CR LF, replacing the file. A relative path is taken in the
// working folder. Returns "" or an error message.
std::string save_summary(const Battle& b, const std::string& path);
// A tournament battle's summary text and one line end, appended to the tournament's summary file
// `file_name` (relative names are taken in the working folder). Returns "" or an error message.
std::string append_to_tournament_file(const std::string& working_folder, const std::string& file_name,
                                      std::string_view summary_text);
}  // namespace cybrawl
