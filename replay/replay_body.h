// The uncompressed body of a replay file (docs/replay-format.md, "Body").
#pragma once

#include <string>
#include <string_view>

#include "replay/replay.h"

namespace cybrawl {

std::string replay_body(const Replay& replay);
// Throws ReplayDamage (replay/replay_bytes.h) when the bytes are not a body of format `version`.
Replay parse_replay_body(std::string_view body, int version = kReplayFormatVersion);

}  // namespace cybrawl
