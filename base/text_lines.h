// Reading the game's text files line by line: CR LF and LF both end a line, and a last line
// without an end still counts.
#pragma once

#include <string_view>

namespace cybrawl {

template <typename Take>
void for_each_line(std::string_view bytes, Take take) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(line);
        pos = end + 1;
    }
}

}  // namespace cybrawl
