// Texts between an editor and the game: the editor sends UTF-8 and counts columns in UTF-16 code
// units; the game reads 8-bit bytes. Each UTF-16 unit becomes one byte, so columns agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/latin1_text.h"

namespace cybrawl::cli {

// U+0000..U+00FF as their byte, any other character as '?' per UTF-16 unit (two for a character
// outside the basic plane); a byte that is no UTF-8 becomes one '?'.
std::string bytes_from_utf8(std::string_view utf8);

// The columns [begin, end) of the line without its leading and trailing blanks (both the line's
// length, for a blank line).
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
Span trimmed_span(std::string_view line);

// Where `word` stands in `line`, compared without regard to letter case; the last occurrence when
// `last`. `found` is false when it is not there.
struct Found {
    bool found = false;
    Span span;
};
Found find_words(std::string_view line, std::string_view word, bool last);

}  // namespace cybrawl::cli
