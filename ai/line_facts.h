// The facts of a swept line's text (its command-table rows, "password", ':', its recognition),
// worked out once per distinct text and kept in a cache of recent texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/battle_state.h"

namespace cybrawl {

// What the command table and the end of a turn make of a line's text.
struct LineFacts {
    uint64_t rows = 0;        // bit k: row k of the command table passes its check
    bool password = false;    // holds "password"
    bool label = false;       // holds ':'
    std::optional<RecognitionMark> recognition;  // the mark the end-of-turn rules leave; none = unchanged

    bool operator==(const LineFacts&) const = default;
};

// The facts of `line`, worked out afresh.
LineFacts analyse_line(std::string_view line);

// Facts of recently swept texts, found by a hash of the text and checked against it. Two texts
// share a set, the newer first: lines rewritten with changing values ("assign v1 7") would
// otherwise keep pushing each other out.
class LineFactsCache {
public:
    // The facts of `line`, worked out and stored when the text is not there.
    const LineFacts& facts_of(std::string_view line);

private:
    static constexpr std::size_t kSets = 1024;
    static constexpr std::size_t kWays = 2;
    struct Entry {
        bool used = false;
        std::string text;
        LineFacts facts;
    };
    std::vector<Entry> entries_ = std::vector<Entry>(kSets * kWays);
};

}  // namespace cybrawl
