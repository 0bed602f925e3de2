// What every scan shares: the word a cell code yields and the report at the end of a scan.
#pragma once

#include <string_view>

#include "base/battle.h"

namespace cybrawl {

// "friend" when the unit in `slot` carries the scanning unit's iff code, else "enemy".
std::string_view unit_scan_word(const BattleState& s, int slot);

// The word of one occupied cell: a unit, "barrier", "flag" or "mine"; "" for anything else.
std::string_view scan_word_of(const BattleState& s, int16_t code);

// End of a completed scan: an empty result becomes "nothing", then the trace line.
void report_scan(Battle& b);

}  // namespace cybrawl
