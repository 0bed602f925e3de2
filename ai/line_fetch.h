// The fetch: selects a unit's next program line and makes of it the line the turn executes.
#pragma once

#include <string_view>

#include "ai/language_cache.h"
#include "ai/line_facts.h"
#include "base/battle.h"

namespace cybrawl {

// How a fetch ended. The turn goes on whatever it says (a failed fetch leaves the raw line,
// which the interpreter then usually does not recognise); the program checker reads it.
enum class FetchOutcome {
    Fetched,
    NoLine,          // every line of the program is blank or a comment
    UnmatchedEndIf,  // "end if" / "endif" with no open block
    TooManyBlocks,   // a 51st open block
    TooManyWords,    // more than 100 words in a line that needs expansion
    NoUnitFound,     // an enemy macro before any search has found a unit
};

// What a fetch hands to the execute of the line it left in current_line.
struct FetchedLine {
    FetchOutcome outcome = FetchOutcome::Fetched;
    // The facts of that line when the fetch knew them already (a line taken whole from its memo),
    // else nullptr. They lie in the cache the fetch was given, until its next fetch.
    const LineFacts* facts = nullptr;
};

// Selects and expands current_unit's next line into current_line.
FetchedLine fetch_line(Battle& b, LanguageCache& cache);

// The same fetch through its general steps alone, never taking a line from its memo's shortcuts.
// It must leave everything as fetch_line does; the tests hold the two against each other.
FetchedLine fetch_line_by_steps(Battle& b, LanguageCache& cache);

// Blank lines and comments are skipped by the fetch without using a turn.
bool is_blank_or_comment(std::string_view line);

}  // namespace cybrawl
