// Replay files (.replay): a versioned header and a zlib-compressed body, laid out byte for byte
// in docs/replay-format.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "replay/replay.h"

namespace cybrawl {

inline constexpr std::string_view kReplayExtension = ".replay";

// A read replay, or why there is none: `error` names the file and the problem in one line
// ("Cannot read replay F: ..."), and `replay` is then left empty.
struct ReplayReadResult {
    Replay replay;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Most bytes a replay file may have, and most its body may unpack to: reading stays bounded
// whatever a damaged file claims.
constexpr std::size_t kMaxReplayFileBytes = 64u << 20;
constexpr std::size_t kMaxReplayBodyBytes = 512u << 20;

// The file's bytes, and back. `name` is the file the bytes came from, for the message.
std::string encode_replay(const Replay& replay);
ReplayReadResult decode_replay(std::string_view bytes, const std::string& name);

ReplayReadResult read_replay_file(const std::string& path);
// Through the safe save; returns "" or "Cannot write PATH: REASON".
std::string write_replay_file(const std::string& path, const Replay& replay);

// Replay file names of contests, in DIR: battle-00001.replay (a tournament's battle number from 1)
// and plan-000001.replay (a ladder's plan line from 1).
std::string tournament_replay_name(int battle_number);
std::string ladder_replay_name(long long plan_line);

}  // namespace cybrawl
