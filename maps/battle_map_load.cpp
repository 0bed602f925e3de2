// Placeholder until this operation is built.
#include "maps/battle_map_load.h"
namespace cybrawl {
void load_battle_map(Battle&) {}
}  // namespace cybrawl
