#pragma once
// The four effects: boom.wav (request 2), flag.wav (3), shoot.wav (4), death.wav (5).
#include "asset_output.h"

#include <vector>

namespace assets {

std::vector<NamedWave> sound_effects();

}  // namespace assets
