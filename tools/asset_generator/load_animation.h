#pragma once
// The load screen's animation: mekmov0..9, 11 and 12.
#include "asset_output.h"

#include <vector>

namespace assets {

std::vector<NamedImage> load_animation_frames();

}  // namespace assets
