// What the interpreter has already learned from program text, kept so that a line whose text
// has not changed is not examined again on every turn. The AI floor fills these and decides
// what the flags mean; they are plain data here because the battle context owns them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/battle_state.h"

namespace cybrawl {

// What the command table and the end of a turn make of a line's text.
struct LineFacts {
    uint64_t rows = 0;         // bit k: row k of the command table passes its check
    bool password = false;     // holds "password"
    bool label = false;        // holds ':'
    int8_t recognition = -1;   // line_consumed the end-of-turn rules leave; -1 = unchanged
};

// One word of a stored line that needs expansion: where it lies in the collapsed line, and the
// first entry of the macro table that names it (-1: no entry does; the word stays as written).
struct ExpansionWord {
    uint32_t from = 0;
    uint32_t size = 0;
    int macro = -1;
};

// What the fetch made of one stored program line.
struct FetchMemo {
    uint8_t flags = 0;        // kind of line; 0 = not made yet
    int16_t skip_run = 0;     // for a blank or comment line: such lines in a row from here (to 998)
    std::string collapsed;    // the line with tabs and runs of spaces collapsed
    std::string final_line;   // current_line when the line needs no block header, macro or directive
    bool facts_made = false;  // final_facts holds the facts of final_line
    LineFacts final_facts;
    // The words of collapsed to expand, when it needs expansion and has no more than 100 words.
    bool expansion_made = false;
    std::vector<ExpansionWord> expansion;
    // Set when the expanded line can be no "name" or "author" line (its first word is text, not
    // a directive's): the expansion then writes the final line, from `lowered`, collapsed in
    // lower case.
    bool expansion_final = false;
    std::string lowered;
};

// The memos of one unit's program, valid while its lines keep `lines_version`.
struct ProgramMemo {
    uint64_t lines_version = UINT64_MAX;
    std::vector<FetchMemo> lines;      // by line number; made on first fetch
    bool labels_made = false;
    std::vector<int16_t> label_lines;  // lines 1..498 whose trimmed text ends in ':', in order

    // Forgets everything learned when `program` has changed since; keeps the buffers.
    void follow(const ProgramLines& program) {
        if (lines_version == program.version()) return;
        for (FetchMemo& memo : lines) memo.flags = 0;
        labels_made = false;
        lines_version = program.version();
    }
};

// Facts of recently swept texts, found by a hash of the text and checked against it. Two texts
// share a set, the newer first: lines rewritten with changing values ("assign v1 7") would
// otherwise keep pushing each other out.
struct LineFactsCache {
    static constexpr std::size_t kSets = 1024;
    static constexpr std::size_t kWays = 2;
    struct Entry {
        bool used = false;
        std::string text;
        LineFacts facts;
    };
    std::array<Entry, kSets * kWays> entries;
};

}  // namespace cybrawl
