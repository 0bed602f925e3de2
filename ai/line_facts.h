// The facts of a swept line's text (its command-table rows, "password", ':', its recognition),
// worked out once per distinct text and kept in the battle's cache.
#pragma once

#include <string_view>

#include "base/battle.h"

namespace cybrawl {

// The facts of `line`, worked out afresh.
LineFacts analyse_line(std::string_view line);

// The facts of `line` from the cache, worked out and stored when the text is not there.
const LineFacts& line_facts(Battle& b, std::string_view line);

}  // namespace cybrawl
