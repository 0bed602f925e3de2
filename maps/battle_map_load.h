#pragma once
#include "base/battle.h"
namespace cybrawl {
// Reads settings.map_file (empty = the built-in default map), builds the grid, draws the map, hands
// out start cells, checks the checksum. A map that fails its check or cannot be read shows the
// message, clears battle_running and returns to the setup screen.
void load_battle_map(Battle& b);
}  // namespace cybrawl
