// What one call of execute_line carries between the rows of the command table.
#pragma once

#include "ai/language_cache.h"
#include "ai/line_facts.h"
#include "base/battle.h"

namespace cybrawl {

// How a row of the command table leaves the sweep.
enum class Flow {
    Next,      // go on with the next row
    NewSweep,  // the line was rewritten (a met condition, "math"): sweep it from the top
    EndCall,   // the turn ends at once: no close-range weapons, drawing or recognition
};

struct Turn {
    Battle& b;
    LanguageCache& cache;
    bool watched = false;  // the unit named in the debug unit box: its sweeps feed the debug display
    bool redraw = false;   // re-place the name label and refresh the picture at the end of the turn
    // Of the line the latest sweep began with; they lie in the fetch's memo or the facts cache,
    // and stay put for the turn: only the next sweep looks another text up.
    const LineFacts* facts = nullptr;
    bool facts_known = false;  // facts already point to the facts of current_line (the first sweep)
};

}  // namespace cybrawl
