#pragma once
#include "engine/battle.h"
namespace cybrawl {
// Reads settings.map_file, builds the grid, draws the map, hands out start cells, checks the checksum.
void load_battle_map(Battle& b);
}  // namespace cybrawl
