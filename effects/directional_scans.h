// Scans along a straight line from the unit: five cells, or up to the first occupied cell.
#pragma once

#include "base/battle.h"

namespace cybrawl {

// "scan forward", "scan left", "scan right": up to five cells towards `direction` (1..4).
void scan_line_of_sight(Battle& b, int direction);

// "long range scan": along the heading up to the first occupied cell; can report "self".
void long_range_scan(Battle& b);

}  // namespace cybrawl
