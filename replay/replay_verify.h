// Plays a recorded battle again from its inputs (AI files found by their hashes, the settings, the
// seed) and tells whether it still plays the same, or where it first differs.
#pragma once

#include <optional>
#include <string>

#include "replay/replay.h"

namespace cybrawl {

// Where two recordings of a battle first part: the pass, the unit (0 when it is not about one
// unit), and what differs, e.g. "damage is 3 in the replay, 4 now".
struct ReplayDifference {
    long long pass = 0;
    int unit = 0;
    std::string what;
};

// The first difference between what was recorded and what was played now; none when equal.
std::optional<ReplayDifference> first_difference(const Replay& recorded, const Replay& now);

struct ReplayVerdict {
    std::string error;  // the battle could not be played again (an AI file or the map is missing)
    std::optional<ReplayDifference> difference;
    bool same() const { return error.empty() && !difference; }
};

// `folder` holds the AI files (any names: they are found by their content hashes) and the map
// when it is not the built-in one.
ReplayVerdict verify_replay(const Replay& recorded, const std::string& folder);

}  // namespace cybrawl
