// Placeholder until this operation is built.
#include "engine/movement.h"
namespace cybrawl {
void move_unit(Battle&, MoveDirection) {}
}  // namespace cybrawl
