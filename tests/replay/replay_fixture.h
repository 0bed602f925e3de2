// A small replay made by hand: two units, a start and two passes, with one of everything.
#pragma once

#include "replay/replay.h"

namespace cybrawl::replay_tests {

inline Replay small_replay() {
    Replay r;
    // Cells run row by row, 45 to a row: index 3 is column 3 of row 0, and index 50 is column 5 of
    // row 1.
    r.map_cells.assign(45 * 32, 0);
    r.map_cells[3] = 20;
    r.map_cells[50] = 30;
    r.background = "grass.bmp";
    // Draws name pictures by their index in this list, so its order matters: 0 is the grass and 3
    // the scan's picture.
    r.pictures = {"grass.bmp", "mek_n.bmp", "explode2.bmp", "scan_x.bmp"};
    r.settings = {{"Starting Ammo", "30"}, {"Battle Map", "crossroads.map"}};
    // Needs all 64 bits, so a file that kept only 32 would fail the read-back tests.
    r.seed = 0xFEEDFACECAFEBEEFULL;
    r.watched_unit = 2;
    r.units = {{1, "alpha.ai", "0123456789abcdef", "Alpha", "Ann", 5100, 1},
               {2, "beta.ai", "fedcba9876543210", "Beta", "Bob", -1200, 2}};
    ReplayPass start;
    start.units = {{4, 5, 1, 0, 2500, 30, 0, 0, true, false, 0}, {40, 30, 3, 0, 2500, 30, 0, 0, true, false, 0}};
    start.draws = {{ReplayDrawKind::Sprite, 1, 4, 5}};
    start.play_by_play = {"", "Battle play by play:"};
    ReplayPass first = start;
    first.pass = 1;
    first.units[0].row = 4;
    first.units[1].damage = 7;
    first.draws = {{ReplayDrawKind::Sprite, 2, 39, 30}, {ReplayDrawKind::BlastPause, 0, 0, 0},
                   {ReplayDrawKind::Sprite, 0, 39, 30}, {ReplayDrawKind::WatchedSquare, 0, 40, 30}};
    first.effects = {{ReplayEffectKind::Missile, 1, {{4, 20}, {4, 21}}}, {ReplayEffectKind::MissileHit, 1, {{39, 30}}}};
    first.cells = {{4, 5, 0}, {4, 4, 1}};
    first.play_by_play = {"Click: 1 Alpha hits Beta with a missile"};
    first.trace = {"[ 12] move north"};
    // Starts as a copy of pass 1, so Alpha's row 4 and Beta's damage 7 carry over. The cells and
    // trace are emptied below because pass 1's would carry over too.
    ReplayPass second = first;
    second.pass = 2;
    second.units[1].alive = false;
    // A scan's flash kept as one draw: scan_x.bmp over the pass's effect cells 1 and 2.
    second.draws = {{ReplayDrawKind::ScanFlash, 3, 1, 2}};
    second.effects = {{ReplayEffectKind::Death, 2, {{40, 30}}}, {ReplayEffectKind::ScanFlash, 1, {{3, 4}, {5, 4}}}};
    second.cells = {};
    second.play_by_play = {"Click: 2 Beta is destroyed!", "", "end"};
    second.trace = {};
    // The order matters: the start lands at index 0, and passes 1 and 2 at the index equal to
    // their number, which the tests rely on.
    for (const ReplayPass* pass : {&start, &first, &second}) r.add_pass(*pass);
    r.summary = "Battle number: 1\r\n...\r\n";
    return r;
}

}  // namespace cybrawl::replay_tests
