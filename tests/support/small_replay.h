// A replay made by hand: two units on a ringed field for a few passes, with scan flashes, a shot,
// a missile's blast and a death, so tests of what reads replays need no battle to make one.
#pragma once

#include <string>
#include <vector>

#include "replay/replay.h"

namespace cybrawl::testing {

inline ReplayDraw sprite_draw(int picture, int column, int row) {
    return {ReplayDrawKind::Sprite, static_cast<int16_t>(picture), static_cast<int16_t>(column),
            static_cast<int16_t>(row)};
}

// Picture indices of small_replay().
enum SmallReplayPicture { kGrass = 0, kBrick = 1, kMekEast = 2, kMekWest = 3, kScanX = 4, kExplode = 5, kMine = 6 };

// `passes` passes after the start: unit 1 walks east one cell a pass from (3, 5); unit 2 stands at
// (30, 20) facing west, scans on odd passes and dies in the last pass to a missile of unit 1.
inline Replay small_replay(int passes = 6) {
    Replay replay;
    replay.pictures = {"grass.bmp", "brick.bmp", "mek_e.bmp", "mek_w.bmp", "scan_x.bmp", "explode.bmp", "mine.bmp"};
    replay.background = "grass.bmp";
    replay.settings = {{"Starting Ammo", "30"}, {"Maximum damage before death", "10"}, {"Battle Map", "default.dat"}};
    replay.seed = 18446744073709551615u;
    replay.watched_unit = 1;
    auto unit = [](int slot, std::string file, std::string name) {
        ReplayUnit u;
        u.slot = slot;
        u.ai_file = std::move(file);
        u.content_hash = slot == 1 ? "0123456789abcdef" : "fedcba9876543210";
        u.name = std::move(name);
        u.author = "Tester";
        return u;
    };
    replay.units = {unit(1, "walker.ai", "#1 Walker"), unit(2, "sitter.ai", "#2 Sitter")};
    replay.map_cells.assign(45 * 32, 0);
    ReplayPass start;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 45; ++column) {
            const bool ring = row == 0 || row == 31 || column == 0 || column == 44;
            start.draws.push_back(sprite_draw(ring ? kBrick : kGrass, column, row));
        }
    start.draws.push_back(sprite_draw(kMine, 10, 10));
    ReplayUnitPass walker{3, 5, 2, 0, 2500, 30, 0, 0, true, false, 0};
    ReplayUnitPass sitter{30, 20, 4, 0, 2500, 30, 0, 0, true, false, 0};
    start.units = {walker, sitter};
    start.draws.push_back(sprite_draw(kMekEast, 3, 5));
    start.draws.push_back(sprite_draw(kMekWest, 30, 20));
    replay.add_pass(start);

    for (int pass = 1; pass <= passes; ++pass) {
        ReplayPass p;
        p.pass = pass;
        p.draws.push_back(sprite_draw(kGrass, walker.column, walker.row));
        ++walker.column;
        walker.fuel = static_cast<int16_t>(walker.fuel - 1);
        walker.score = static_cast<int16_t>(walker.score + 10);
        p.draws.push_back(sprite_draw(kMekEast, walker.column, walker.row));
        p.draws.push_back({ReplayDrawKind::WatchedSquare, 0, walker.column, walker.row});
        p.play_by_play.push_back("Click: " + std::to_string(pass) + " #1 Walker moves on");
        p.trace.push_back("line " + std::to_string(pass) + ": move forward");
        if (pass % 2 == 1 && pass < passes) {
            p.draws.push_back(sprite_draw(kScanX, 29, 20));
            p.draws.push_back({ReplayDrawKind::ScanFlashPause, 0, 0, 0});
            p.draws.push_back(sprite_draw(kGrass, 29, 20));
            p.effects.push_back({ReplayEffectKind::ScanFlash, 2, {{29, 20}}});
        }
        if (pass == passes) {
            p.draws.push_back(sprite_draw(kExplode, 30, 20));
            p.draws.push_back({ReplayDrawKind::BlastPause, 0, 0, 0});
            p.draws.push_back(sprite_draw(kGrass, 30, 20));
            p.effects.push_back({ReplayEffectKind::MissileHit, 1, {{30, 20}}});
            p.effects.push_back({ReplayEffectKind::Death, 2, {{30, 20}}});
            sitter.damage = 10;
            sitter.alive = false;
            p.play_by_play.push_back("Click: " + std::to_string(pass) + " #2 Sitter is killed!");
        } else {
            p.draws.push_back(sprite_draw(kMekWest, 30, 20));
        }
        p.units = {walker, sitter};
        replay.add_pass(p);
    }
    replay.summary = "Battle Results:\r\n1st Place #1 Walker\r\n";
    return replay;
}

}  // namespace cybrawl::testing
