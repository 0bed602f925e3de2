#pragma once
#include "base/battle.h"
namespace cybrawl {
enum class MoveDirection { Forward, Backward };
// Moves current_unit one cell or sets its bumped flag.
void move_unit(Battle& b, MoveDirection direction);
}  // namespace cybrawl
