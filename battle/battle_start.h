#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include "base/battle.h"
#include "battle/battle_outcome.h"
namespace cybrawl {
// "Start Battle Simulation!": check settings, place units, load map and programs, run; says what
// came of it.
BattleOutcome start_battle(Battle& b);
// A number setting as the battle reads it: the numeric prefix of the text rounded to int16;
// nothing when it lies outside the 16-bit range.
std::optional<int16_t> setting_value(std::string_view text);
}  // namespace cybrawl
