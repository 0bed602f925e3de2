// What the interpreter has learned from program text while it runs: the fetch's memos of each
// unit slot's program and the facts of recently swept texts. Whoever runs turns owns one (the
// turn loop for a battle, the checker for a program) and hands it to the fetch and the execute;
// nothing of it lives in the battle context, so a copy of a battle shares none of it.
#pragma once

#include <array>
#include <string>

#include "ai/fetch_memo.h"
#include "ai/line_facts.h"
#include "base/battle_state.h"

namespace cybrawl {

struct LanguageCache {
    std::array<ProgramMemo, kMaxUnits + 1> programs;  // by unit slot, 1..10
    LineFactsCache line_facts;
    // A word being expanded at fetch time, reused so that a running battle does not allocate.
    std::string word_buffer;
};

}  // namespace cybrawl
