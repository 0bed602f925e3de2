#pragma once
// Sprites the battle paints over one cell: units, scans, shots, missiles and explosions.
#include "asset_output.h"

#include <vector>

namespace assets {

std::vector<NamedImage> battle_sprites();

}  // namespace assets
