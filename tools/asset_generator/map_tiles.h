#pragma once
// The map's tiles: ground, walls, tree, brick, flag, mine and start pad (also the editor palette).
#include "asset_output.h"

#include <vector>

namespace assets {

std::vector<NamedImage> map_tiles();

}  // namespace assets
