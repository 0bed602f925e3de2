// What the battle picture is asked to draw, told beside the port to whoever keeps a replay
// (battle/replay_recorder.h). Only the draws are told: the port's other calls, made every turn,
// pass it by, so a recorded battle pays for what it keeps and nothing more.
#pragma once

#include <span>
#include <string_view>

#include "base/battle_port.h"
#include "base/sprites.h"

namespace cybrawl {

struct PixelPoint {
    int x = 0;
    int y = 0;
};

class PictureLog {
public:
    virtual void painted(Sprite sprite, int x, int y) = 0;  // at pixel (x, y)
    // A scan's flash, told at once: `flash` painted at each pixel, the flash's pause, and grass
    // painted at each again (what painted and paused would tell one by one).
    virtual void scan_flashed(Sprite flash, std::span<const PixelPoint> cells) = 0;
    virtual void square_drawn(double x, double y, double w, double h) = 0;
    virtual void paused(Pause kind) = 0;
    virtual void background_set(std::string_view picture) = 0;

protected:
    ~PictureLog() = default;
};

}  // namespace cybrawl
