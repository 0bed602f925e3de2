#include "effects/directional_scans.h"

#include <string_view>

#include "base/battle_display.h"
#include "base/compass.h"
#include "base/grid_access.h"
#include "effects/scan_words.h"

namespace cybrawl {

namespace {

constexpr int kScanReach = 5;

int16_t code_at_distance(const BattleState& s, Step step, int distance) {
    return read_cell(s, cell_of_unit(s, s.current_unit, distance * step.columns, distance * step.rows));
}

// Only the first cell of a line of sight is ever flashed, and only when it is open ground.
void flash_first_cell(Battle& b, int direction, Step step) {
    const Unit& u = b.state.current();
    const PixelPoint cell{u.pos_x + step.columns * b.state.cell_w, u.pos_y + step.rows * b.state.cell_h};
    flash_scanned_cells(b, facing(Sprite::ScanN, direction), std::span<const PixelPoint>(&cell, 1));
}

}  // namespace

void scan_line_of_sight(Battle& b, int direction) {
    BattleState& s = b.state;
    s.current().scan_result.clear();
    const Step step = step_of(direction);
    int distance = 1;
    int16_t code = code_at_distance(s, step, distance);
    if (code == kEmptyCell) flash_first_cell(b, direction, step);
    while (code == kEmptyCell && distance < kScanReach) code = code_at_distance(s, step, ++distance);
    s.current().scan_result = scan_word_of(s, code);
    report_scan(b);
}

void long_range_scan(Battle& b) {
    BattleState& s = b.state;
    Unit& u = s.current();
    u.scan_result.clear();
    const Step step = step_of(u.heading);
    int distance = 1;
    int16_t code = code_at_distance(s, step, distance);
    if (code == kEmptyCell) flash_first_cell(b, u.heading, step);
    // With a real heading the line of sight leaves the grid (a fault) long before this bound;
    // the bound only keeps a broken heading from looping forever.
    while (code == kEmptyCell && distance < kGridColumns + kGridRows) code = code_at_distance(s, step, ++distance);

    if (code >= 1 && code <= kMaxUnits) u.scan_result = unit_scan_word(s, code);
    if (code == s.current_unit) u.scan_result = "self";
    if (code == kBarrierCell) u.scan_result = "barrier";
    if (code == kFlagCell) u.scan_result = "flag";
    if (code == kMineCell) u.scan_result = "mine";
    report_scan(b);
}

}  // namespace cybrawl
