// Reading the game's text files line by line: CR LF and LF both end a line, and a last line
// without an end still counts.
#pragma once

#include <cstddef>
#include <string_view>

namespace cybrawl {

// The next line of `bytes` from `pos`, without its LF or CR LF; false at the end of the text.
inline bool next_text_line(std::string_view bytes, std::size_t& pos, std::string_view& line) {
    if (pos >= bytes.size()) return false;
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    return true;
}

template <typename Take>
void for_each_line(std::string_view bytes, Take take) {
    std::size_t pos = 0;
    std::string_view line;
    while (next_text_line(bytes, pos, line)) take(line);
}

}  // namespace cybrawl
