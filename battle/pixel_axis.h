// The map cell of a pixel along one side of the battle picture, the way the picture's scale
// rounds it (halves away from zero), by a multiplication instead of a division: the recorder asks
// for every paint and every unit of every pass. A table per pixel would do the same, but takes
// 32 KB at the default scale and a division per pixel to fill for every battle.
#pragma once

#include <cstdint>

namespace cybrawl {

class PixelAxis {
public:
    PixelAxis() = default;  // covers no pixel
    // For cells of `side` pixels (a side of 0 or less counts one); `cells` cells along the axis.
    PixelAxis(int side, int cells) {
        side_ = side > 0 ? side : 1;
        // Up to a cell past the map's edge; any pixel beyond is the caller's to work out.
        limit_ = static_cast<uint32_t>(side_ * (cells + 1));
        // round(p / side) = floor((2p + side) / (2 side)); with m = ceil(2^40 / (2 side)) the
        // floor is (2p + side) * m >> 40 exactly while (2p + side) * 2 side < 2^40, which holds
        // for every pixel below the limit (side < 2^15, cells < 2^7).
        const uint64_t divisor = 2 * static_cast<uint64_t>(side_);
        reciprocal_ = ((uint64_t{1} << kShift) + divisor - 1) / divisor;
    }

    // True for the pixels cell_of answers: 0 up to a cell past the map's edge.
    bool covers(int pixel) const { return static_cast<uint32_t>(pixel) < limit_; }
    int16_t cell_of(int pixel) const {
        const uint64_t twice = 2 * static_cast<uint64_t>(static_cast<uint32_t>(pixel)) + side_;
        return static_cast<int16_t>((twice * reciprocal_) >> kShift);
    }

private:
    static constexpr int kShift = 40;
    uint64_t side_ = 1;
    uint32_t limit_ = 0;
    uint64_t reciprocal_ = 0;
};

}  // namespace cybrawl
