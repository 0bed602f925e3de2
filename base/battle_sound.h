// Sound requests of a battle: sent to the port and kept in the state, where the request number is
// part of the battle's record.
#pragma once

#include <cstdint>

#include "base/battle.h"

namespace cybrawl {

inline void request_sound(Battle& b, SoundRequest request) {
    b.state.sound_request = static_cast<int16_t>(request);
    b.port->play_sound(request);
}

}  // namespace cybrawl
