// The execute: one turn of a unit on the line the fetch left in current_line.
#pragma once

#include "ai/language_cache.h"
#include "ai/line_fetch.h"
#include "base/battle.h"

namespace cybrawl {

// The last program line a turn ever executes; lines from 500 on only cost turns.
constexpr int kLastExecutedLine = 499;

// Executes current_line for current_unit: one turn. `fetched` is what the fetch that left
// current_line said of it.
void execute_line(Battle& b, LanguageCache& cache, FetchedLine fetched);

// Executes current_line as the caller wrote it, its facts taken from its text.
void execute_line(Battle& b, LanguageCache& cache);

// One turn of current_unit: its next line fetched, then executed.
inline void run_next_line(Battle& b, LanguageCache& cache) {
    execute_line(b, cache, fetch_line(b, cache));
}

}  // namespace cybrawl
