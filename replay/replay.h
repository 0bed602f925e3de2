// The replay floor's data: a recorded battle (battle/replay_data.h) and what the front ends ask of
// it without drawing. Front ends and contests include this header, not the battle floor's.
#pragma once

#include <string>
#include <vector>

#include "battle/replay_data.h"

namespace cybrawl {

// A moment worth a mark on a seek bar.
enum class ReplayMarkerKind : uint8_t { Death, MissileHit };

struct ReplayMarker {
    ReplayMarkerKind kind = ReplayMarkerKind::Death;
    long long pass = 0;  // the pass's number
    int pass_index = 0;  // Replay::pass(pass_index)
    int unit = 0;        // the dead unit, or the missile's owner
};

// Deaths and missile hits in pass order (within a pass, in the order they happened).
std::vector<ReplayMarker> replay_markers(const Replay& replay);

// One line: units, map, passes, seed and who won, e.g.
// "2 units (Alpha, Beta) on default.dat, 412 passes, seed 19970417, won by Alpha".
std::string replay_description(const Replay& replay);

// The text of a setting by its label ("Battle Map", "Starting Ammo", ...); "" when absent.
std::string replay_setting(const Replay& replay, const std::string& label);

// The names of the units placed first, in slot order; none when the battle has no results.
std::vector<std::string> replay_winners(const Replay& replay);

}  // namespace cybrawl
