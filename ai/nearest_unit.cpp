/*
 * Compares the sums of horizontal and vertical distance from current_unit and leaves the closest
 * living unit's number in nearest_enemy.
 */
#include "ai/nearest_unit.h"

#include <cstdlib>

namespace cybrawl {

void find_nearest_unit(Battle& b) {
    BattleState& s = b.state;
    const int self = s.current_unit;
    const Unit& u = s.unit(self);
    int best = 1'000'000;
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& other = s.unit(k);
        if (other.unit_dead != 0 || k == self) continue;
        int distance = std::abs(other.pos_x - u.pos_x) + std::abs(other.pos_y - u.pos_y);
        // Strictly less, so of two equally near units the lower number wins.
        if (distance < best) {
            best = distance;
            s.nearest_enemy = static_cast<int16_t>(k);
        }
    }
}

}  // namespace cybrawl
