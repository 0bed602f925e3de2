// The pictures a battle paints, by number. The port is handed a picture's name; a replay keeps its
// number, so recording a paint never looks at a name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cybrawl {

// The four of a kind facing north, east, south and west stand in that order.
enum class Sprite : uint8_t {
    Grass, Start, Flag, Mine, Brick, Tree,
    WallH, WallV, Wall1, Wall2, Wall3, Wall4, WallV2, WallH2,
    Explode, Explode1, Explode2, Explode3, Explode4, Explode5, Explode6, Explode7, Explode8, Explode9,
    MekN, MekE, MekS, MekW,
    MekN2, MekE2, MekS2, MekW2,
    ScanN, ScanE, ScanS, ScanW, ScanX,
    MisileN, MisileE, MisileS, MisileW,
    FireN, FireE, FireS, FireW,
};

constexpr std::array<std::string_view, 45> kSpriteNames = {
    "grass.bmp", "start.bmp", "flag.bmp", "mine.bmp", "brick.bmp", "tree.bmp",
    "wall_h.bmp", "wall_v.bmp", "wall_1.bmp", "wall_2.bmp", "wall_3.bmp", "wall_4.bmp", "wall_v2.bmp", "wall_h2.bmp",
    "explode.bmp", "explode1.bmp", "explode2.bmp", "explode3.bmp", "explode4.bmp", "explode5.bmp",
    "explode6.bmp", "explode7.bmp", "explode8.bmp", "explode9.bmp",
    "mek_n.bmp", "mek_e.bmp", "mek_s.bmp", "mek_w.bmp",
    "mek_n2.bmp", "mek_e2.bmp", "mek_s2.bmp", "mek_w2.bmp",
    "scan_n.bmp", "scan_e.bmp", "scan_s.bmp", "scan_w.bmp", "scan_x.bmp",
    "misile_n.bmp", "misile_e.bmp", "misile_s.bmp", "misile_w.bmp",
    "fire_n.bmp", "fire_e.bmp", "fire_s.bmp", "fire_w.bmp",
};
constexpr std::size_t kSpriteCount = kSpriteNames.size();
static_assert(static_cast<std::size_t>(Sprite::FireW) + 1 == kSpriteCount, "a name for every sprite");

constexpr std::string_view sprite_name(Sprite sprite) { return kSpriteNames[static_cast<std::size_t>(sprite)]; }

// The one of four facing `heading` (1 north .. 4 west); any other heading faces west, as the
// pictures' letters always have.
constexpr Sprite facing(Sprite north, int heading) {
    const int turn = heading >= 1 && heading <= 4 ? heading - 1 : 3;
    return static_cast<Sprite>(static_cast<int>(north) + turn);
}

}  // namespace cybrawl
