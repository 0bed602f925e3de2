// The fixed, ordered list of literal checks every swept line goes through.
#pragma once

#include "ai/turn.h"

namespace cybrawl {

// Applies every row in order to current_line. A matching row sets line_consumed to 1 and does
// its work; a rewritten line (NewSweep) or an ended turn (EndCall) stops the table.
Flow run_command_table(Turn& t);

}  // namespace cybrawl
