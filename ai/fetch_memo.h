// What the fetch has already learned from a program's stored lines, kept so that a line whose
// text has not changed is not examined again on every turn. line_fetch.cpp fills these and
// decides what the flags mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/line_facts.h"
#include "base/battle_state.h"

namespace cybrawl {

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

}  // namespace cybrawl
