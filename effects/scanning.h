#pragma once
#include <string_view>
#include "base/battle.h"
namespace cybrawl {
// Runs the scan command in current_line (every line containing "scan" comes here).
void execute_scan(Battle& b);

// The scan a trimmed line asks for; None for the many lines that merely contain "scan"
// (conditions on the scan result, typing errors), which scan nothing.
enum class ScanCommand { None, Perimeter, Position, Cross, Corner, Forward, Left, Right, LongRange };
struct ScanName {
    std::string_view text;  // the whole line, except "scan position", which is followed by its digit
    ScanCommand command;
};
constexpr ScanName kScanNames[] = {
    {"scan perimeter", ScanCommand::Perimeter}, {"scan position", ScanCommand::Position},
    {"cross scan", ScanCommand::Cross},         {"corner scan", ScanCommand::Corner},
    {"scan forward", ScanCommand::Forward},     {"scan left", ScanCommand::Left},
    {"scan right", ScanCommand::Right},         {"long range scan", ScanCommand::LongRange},
};
ScanCommand scan_command_of(std::string_view trimmed_line);
// "scan position N" reads the one character after "scan position "; true when it is 1..8.
bool scan_position_is_valid(std::string_view trimmed_line);
}  // namespace cybrawl
