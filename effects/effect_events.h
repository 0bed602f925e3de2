// Play-by-play lines and damage shares of the battle effects (movement, weapons, missiles).
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/battle.h"
#include "base/battle_sound.h"
#include "base/numbers.h"

namespace cybrawl {

// Like append_play_by_play, but the event text comes in pieces so no temporary is built.
inline void append_effect_line(BattleState& s, int slot, std::initializer_list<std::string_view> pieces) {
    s.play_by_play += s.click_label;
    s.play_by_play += ' ';
    s.play_by_play += s.unit(slot).unit_name;
    for (std::string_view piece : pieces) s.play_by_play += piece;
    s.play_by_play += "\r\n";
}

// max_damage times a factor, in double, rounded half to even (45 * 0.7 gives 31).
inline int16_t damage_fraction(const BattleState& s, double factor) {
    return to_int16_or_fault(s.max_damage * factor);
}

}  // namespace cybrawl
