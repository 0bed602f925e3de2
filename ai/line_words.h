// The words of current_line for "math" and "if value": split at every space.
#pragma once

#include <string_view>

#include "base/battle_state.h"

namespace cybrawl {

// Appends one space to current_line (it stays there) and keeps its words as words 1..n.
// Returns n. More than 100 words is an execution fault.
int split_words(BattleState& s);

// Word k of the n words just split; a word beyond them counts as empty. It stays valid until the
// next split, whatever happens to current_line.
std::string_view word_at(const BattleState& s, int n, int k);

}  // namespace cybrawl
