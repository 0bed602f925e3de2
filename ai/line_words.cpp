/*
 * Cuts the line at every space into spans over a copy in split_text, which is why word_at never
 * reads current_line.
 */
#include "ai/line_words.h"

#include "base/numbers.h"

namespace cybrawl {

int split_words(BattleState& s) {
    std::string& line = s.current_line;
    // Closes the last word as well. Two spaces in a row give an empty word that still takes a
    // number.
    line += ' ';
    s.split_text.assign(line);
    int n = 0;
    uint32_t start = 0;
    const uint32_t size = static_cast<uint32_t>(line.size());
    for (uint32_t k = 0; k < size; ++k) {
        if (line[k] != ' ') continue;
        if (n == kTokenCount) throw ExecutionFault("more than 100 words");
        s.word_spans[++n] = {start, k - start};
        start = k + 1;
    }
    return n;
}

std::string_view word_at(const BattleState& s, int n, int k) {
    if (k < 1 || k > n) return {};
    const BattleState::WordSpan& span = s.word_spans[k];
    return std::string_view(s.split_text).substr(span.from, span.size);
}

}  // namespace cybrawl
