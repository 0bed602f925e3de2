// The end-of-turn rules that mark a line recognised or not by its text alone.
#pragma once

#include <string_view>

#include "base/battle_state.h"

namespace cybrawl {

// The recognition mark of a turn's final line. `consumed` is the mark the sweeps left; the
// line's own text overrides it.
RecognitionMark recognition_mark(std::string_view line, RecognitionMark consumed);

}  // namespace cybrawl
