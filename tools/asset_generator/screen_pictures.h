#pragma once
// The title screen's picture and the window's background picture.
#include "asset_output.h"

#include <vector>

namespace assets {

// title.bmp (640 x 400) and background.bmp (800 x 600).
std::vector<NamedImage> screen_pictures();

}  // namespace assets
