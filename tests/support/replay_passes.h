// Tests that change a replay pass by pass take its passes out whole and put them back.
#pragma once

#include <vector>

#include "battle/replay_data.h"

namespace cybrawl::testing {

inline std::vector<ReplayPass> whole_passes(const Replay& replay) {
    std::vector<ReplayPass> passes;
    for (std::size_t k = 0; k < replay.pass_count(); ++k) passes.push_back(replay.whole_pass(k));
    return passes;
}

inline void set_passes(Replay& replay, const std::vector<ReplayPass>& passes) {
    replay.clear_passes();
    for (const ReplayPass& pass : passes) replay.add_pass(pass);
}

// `edit` changes the passes as a std::vector<ReplayPass>&.
template <typename Edit>
void edit_passes(Replay& replay, Edit edit) {
    std::vector<ReplayPass> passes = whole_passes(replay);
    edit(passes);
    set_passes(replay, passes);
}

}  // namespace cybrawl::testing
