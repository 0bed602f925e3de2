// Variables (~v0..~v9) and # macros of the AI language, replaced word by word at fetch time.
#pragma once

#include <string>
#include <string_view>

#include "base/battle.h"

namespace cybrawl {

// Applies the macro table in its order to `word` (any letter case), so a replaced value that
// names a later entry is replaced again. Returns false when an enemy macro finds no unit
// because no search has ever found one.
bool expand_word(Battle& b, std::string& word);

// The index of the first entry of the macro table that names `word` (any letter case), or -1.
int first_macro(std::string_view word);

// expand_word for a word that entry `macro` (from first_macro) names: that entry's value, then
// the later entries on the value. The word's text is not read.
bool expand_macro(Battle& b, int macro, std::string& word);

// True when `word` (any letter case) names a variable or a macro.
bool is_macro_name(std::string_view word);

}  // namespace cybrawl
