// What the battle picture is asked to draw, told beside the port to whoever keeps a replay
// (battle/replay_recorder.h). Only the draws are told: the port's other calls, made every turn,
// pass it by, so a recorded battle pays for what it keeps and nothing more.
#pragma once

#include <string_view>

#include "base/battle_port.h"
#include "base/sprites.h"

namespace cybrawl {

class PictureLog {
public:
    virtual void painted(Sprite sprite, int x, int y) = 0;  // at pixel (x, y)
    virtual void square_drawn(double x, double y, double w, double h) = 0;
    virtual void paused(Pause kind) = 0;
    virtual void background_set(std::string_view picture) = 0;

protected:
    ~PictureLog() = default;
};

}  // namespace cybrawl
