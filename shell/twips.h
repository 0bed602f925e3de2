// The window's sizes are given in twips, as the game was laid out. One pixel stands for twelve
// twips: the smallest window then fits a 1366 x 768 screen with room to spare and the battle
// picture's cells are still 17 pixels wide.
#pragma once

#include <cmath>

namespace cybrawl::shell {

constexpr int kTwipsPerPixel = 12;

constexpr int twips_to_pixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }
constexpr double pixels_to_twips(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// The window sizes of the layout rules include the frame; the client area the screens fill is
// this much smaller.
constexpr int kFrameWidthTwips = 100;
constexpr int kFrameHeightTwips = 400;

constexpr int kInitialWindowWidthTwips = 9510;
constexpr int kInitialWindowHeightTwips = 7215;
constexpr int kMinimumWindowWidthTwips = 9645;
constexpr int kMinimumWindowHeightTwips = 7620;

}  // namespace cybrawl::shell
