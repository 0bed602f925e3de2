// Option values shared by the commands that play battles (battle, tournament).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/battle_state.h"
#include "battle/battle_outcome.h"

namespace cybrawl::cli {

// Most battles a command plays at once (--jobs).
constexpr int kMostJobs = 256;

// Digits only, up to 18446744073709551615 (leading zeros allowed).
bool parse_whole_number(const std::string& text, uint64_t& value);

// Without --map a battle uses default.dat of the working folder, else the built-in copy ("").
void use_default_map(BattleSettings& settings, const std::string& folder);

// Makes the folder --replays names (with its parents) when it is missing: "" or the problem.
// An empty name asks for no replays and makes nothing.
std::string make_replay_folder(const std::string& folder);

// Without --map a tournament plays where the window's does: on the map the setup screen's map box
// starts with, the folder's first "*.map" in name order (letter case ignored), else as above.
void use_setup_screen_map(BattleSettings& settings, const std::string& folder);

// The messages of a load that failed, in the order the window shows them; the game's checksum
// message leaves the map unnamed, so here it is named.
std::vector<std::string> load_failure_lines(const BattleOutcome& outcome);

}  // namespace cybrawl::cli
