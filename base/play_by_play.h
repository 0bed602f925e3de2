#pragma once

#include <string_view>

#include "base/battle_state.h"

namespace cybrawl {

// click_label, one blank, the unit's name, the event text (starting with a blank), CR LF.
inline void append_play_by_play(BattleState& s, int slot, std::string_view event_text) {
    s.play_by_play += s.click_label;
    s.play_by_play += ' ';
    s.play_by_play += s.unit(slot).unit_name;
    s.play_by_play += event_text;
    s.play_by_play += "\r\n";
}

}  // namespace cybrawl
