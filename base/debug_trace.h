#pragma once
#include <cstddef>
#include "base/battle.h"
namespace cybrawl {

// Most characters the Debug Watch text holds, line ends included.
constexpr std::size_t kDebugWatchCapacity = 1'048'576;

// Appends debug_message to the Debug Watch text when the filters let it through.
void append_trace(Battle& b);

}  // namespace cybrawl
