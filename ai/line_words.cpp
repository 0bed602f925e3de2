#include "ai/line_words.h"

#include "base/numbers.h"

namespace cybrawl {

int split_words(BattleState& s) {
    std::string& line = s.current_line;
    line += ' ';
    int n = 0;
    size_t start = 0;
    for (size_t space = line.find(' '); space != std::string::npos; space = line.find(' ', start)) {
        if (n == kTokenCount) throw ExecutionFault("more than 100 words");
        s.token_buffer[++n].assign(line, start, space - start);
        start = space + 1;
    }
    return n;
}

std::string_view word_at(const BattleState& s, int n, int k) {
    if (k < 1 || k > n) return {};
    return s.token_buffer[k];
}

}  // namespace cybrawl
