// The fixed, ordered list of literal checks every swept line goes through.
#pragma once

#include <cstdint>
#include <string_view>

#include "ai/turn.h"

namespace cybrawl {

// Bit k set: row k of the table passes its check on `line` (which depends on the text alone).
uint64_t matching_rows(std::string_view line);

// Runs the rows named in `rows` (from matching_rows of current_line) in table order. A matching
// row sets line_consumed to 1 and does its work; a rewritten line (NewSweep) or an ended turn
// (EndCall) stops the table. A row that goes on leaves the line's checks as they were ("if value"
// only appends a space), so the rows found at the start hold to the end of the table.
Flow run_command_table(Turn& t, uint64_t rows);

}  // namespace cybrawl
