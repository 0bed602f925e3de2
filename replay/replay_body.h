// The uncompressed body of a replay file (docs/replay-format.md, "Body").
#pragma once

#include <string>
#include <string_view>

#include "replay/replay.h"

namespace cybrawl {

// In the replay's own format version (the newest when it has none it could be written in): a
// replay read from an older file is written as it was.
std::string replay_body(const Replay& replay);
int written_version(const Replay& replay);
// Throws ReplayDamage (replay/replay_bytes.h) when the bytes are not a body of format `version`.
Replay parse_replay_body(std::string_view body, int version = kReplayFormatVersion);

}  // namespace cybrawl
