// Placeholder until this operation is built.
#include "engine/battle_start.h"
namespace cybrawl {
void start_battle(Battle&) {}
}  // namespace cybrawl
