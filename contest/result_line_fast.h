// Result lines as result_line_text writes them, read straight from their text: `rank` reads a
// million of them, and a JSON document built for each costs far more than the line's few numbers.
#pragma once

#include <string_view>

#include "contest/ladder_lines.h"

namespace cybrawl {

// Reads `text` into `into` (its buffers reused from line to line) when it is a result line in
// exactly the shape result_line_text writes and the full reader would take it; false for anything
// else, which is left to the full reader to take or refuse. Members in that order, no spaces,
// strings of printable ASCII with \", \\ and \u00XX escapes, whole numbers of up to 18 digits.
bool read_written_result_line(std::string_view text, ResultLine& into);

}  // namespace cybrawl
