// Placeholder until this operation is built.
#include "engine/missiles.h"
namespace cybrawl {
void missile_step(Battle&) {}
}  // namespace cybrawl
