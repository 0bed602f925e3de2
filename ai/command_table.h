// The fixed, ordered list of literal checks every swept line goes through.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ai/conditions.h"
#include "ai/turn.h"

namespace cybrawl {

// Bit k set: row k of the table passes its check on `line` (which depends on the text alone).
uint64_t matching_rows(std::string_view line);

// Runs the rows named in `rows` (from matching_rows of current_line) in table order. A matching
// row sets line_consumed to 1 and does its work; a rewritten line (NewSweep) or an ended turn
// (EndCall) stops the table. A row that goes on leaves the line's checks as they were ("if value"
// only appends a space), so the rows found at the start hold to the end of the table.
Flow run_command_table(Turn& t, uint64_t rows);

// What a row does with a line it matches, as far as a reader of the program needs to know.
enum class CommandRole {
    Action,             // does its work and leaves the line as it is
    Condition,          // a fixed head; the command follows it (fixed_head_command)
    OperatorCondition,  // operator and number at fixed places (read_operator_form)
    ValueCondition,     // "if value", word by word (value_condition_command)
    Math,               // rewrites the line into "assign ..."
    Goto,               // jumps to a label
    Scan,               // hands the line to the scans
};

struct CommandRowMatch {
    std::string_view literal;
    CommandRole role;
    ComparedValue compared;  // for OperatorCondition
};

// Every row's literal and role, in table order (for the editor's colours).
std::vector<CommandRowMatch> command_table_rows();

// The rows whose checks `line` (as the fetch leaves it) passes, in table order. Nothing runs.
std::vector<CommandRowMatch> matching_command_rows(std::string_view line);

}  // namespace cybrawl
