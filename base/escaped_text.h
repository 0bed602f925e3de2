// Names and texts shown to a player in a terminal or a list: a file or program name may hold
// control characters, which would run terminal escapes or break a row in two. Shown escaped, the
// name keeps one line and its bytes stay visible; the file itself keeps its name.
#pragma once

#include <string>
#include <string_view>

namespace cybrawl {

// `text` with every control character (bytes 0..31 and 127) written as \n, \r, \t or \xHH;
// every other byte, UTF-8 sequences included, as it is.
std::string escape_controls(std::string_view text);

}  // namespace cybrawl
