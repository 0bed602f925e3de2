// Directions on the map: the step of a heading and the fixed order of the eight neighbours.
// Rows grow downward, so north is row - 1.
#pragma once

#include <array>

#include "base/battle_state.h"

namespace cybrawl {

struct Step {
    int columns = 0;
    int rows = 0;
};

// The step of heading 1..4; any other value gives no step.
inline Step step_of(int heading) {
    switch (heading) {
        case kNorth: return {0, -1};
        case kEast: return {1, 0};
        case kSouth: return {0, 1};
        case kWest: return {-1, 0};
        default: return {};
    }
}

// A quarter turn, 1 -> 2 -> 3 -> 4 -> 1 (right) and back (left).
inline int heading_right_of(int heading) { return heading % 4 + 1; }
inline int heading_left_of(int heading) { return (heading + 2) % 4 + 1; }

// The eight neighbours clockwise from north: every weapon and scan examines them in this order.
inline constexpr std::array<Step, 8> kNeighbourSteps = {{
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
}};

}  // namespace cybrawl
