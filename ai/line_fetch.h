#pragma once
#include <string_view>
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

// Selects and expands current_unit's next line into current_line.
FetchOutcome fetch_line(Battle& b);
void find_nearest_unit(Battle& b);

// Blank lines and comments are skipped by the fetch without using a turn.
bool is_blank_or_comment(std::string_view line);

}  // namespace cybrawl
