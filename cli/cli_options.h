// Option values shared by the commands that play battles (battle, tournament).
#pragma once

#include <cstdint>
#include <string>

#include "base/battle_state.h"

namespace cybrawl::cli {

// Digits only, at most 19 of them.
bool parse_whole_number(const std::string& text, uint64_t& value);

// The check the start button makes of the three numbers (non-zero, with a 16-bit value) and the
// two-character limit of the maximum damage box. Returns "" or the problem, naming the setting.
std::string check_number_settings(const BattleSettings& settings);

// Without --map a battle uses default.dat of the working folder, else the built-in copy ("").
void use_default_map(BattleSettings& settings, const std::string& folder);

}  // namespace cybrawl::cli
