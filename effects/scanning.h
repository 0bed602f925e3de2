#pragma once
#include "base/battle.h"
namespace cybrawl {
// Runs the scan command in current_line (every line containing "scan" comes here).
void execute_scan(Battle& b);
}  // namespace cybrawl
