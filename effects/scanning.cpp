// The scan dispatcher and the four neighbour scans. Every line containing "scan" comes here;
// lines that are no scan command (conditions such as "if scan found enemy then") only meet
// the final result rules.
#include "effects/scanning.h"

#include <array>
#include <span>
#include <string_view>

#include "base/battle_display.h"
#include "base/compass.h"
#include "base/grid_access.h"
#include "effects/directional_scans.h"
#include "effects/scan_words.h"

namespace cybrawl {

namespace {

constexpr std::array<Step, 4> kCrossSteps = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
constexpr std::array<Step, 4> kCornerSteps = {{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

// Cells given as offsets from the unit, added before the rounding.
void neighbour_scan(Battle& b, std::span<const Step> cells) {
    BattleState& s = b.state;
    Unit& u = s.current();
    u.scan_result.clear();

    // Every cell is read before anything is drawn, so a read outside the grid draws nothing.
    std::array<int16_t, kNeighbourSteps.size()> codes{};
    for (size_t i = 0; i < cells.size(); ++i)
        codes[i] = read_cell(s, cell_of_unit(s, s.current_unit, cells[i].columns, cells[i].rows));

    std::array<PixelPoint, kNeighbourSteps.size()> open{};
    size_t open_count = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] == kEmptyCell)
            open[open_count++] = {u.pos_x + cells[i].columns * s.cell_w, u.pos_y + cells[i].rows * s.cell_h};
    flash_scanned_cells(b, Sprite::ScanX, std::span<const PixelPoint>(open.data(), open_count));

    // Four passes, each overwriting the last: a unit beats a mine, a mine a flag, a flag a barrier,
    // and among units the one examined last decides.
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] == kBarrierCell) u.scan_result = "barrier";
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] == kFlagCell) u.scan_result = "flag";
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] == kMineCell) u.scan_result = "mine";
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] >= 1 && codes[i] <= kMaxUnits) u.scan_result = unit_scan_word(s, codes[i]);

    report_scan(b);
}

// "scan position N": only the one character after "scan position " is read, so "12" means 1.
std::span<const Step> position_cell(std::string_view line) {
    constexpr size_t kDigitIndex = 14;  // character 15
    if (line.size() <= kDigitIndex) return {};
    char digit = line[kDigitIndex];
    if (digit < '1' || digit > '8') return {};
    return std::span<const Step>(kNeighbourSteps).subspan(static_cast<size_t>(digit - '1'), 1);
}

void apply_final_result_rules(BattleState& s) {
    std::string& result = s.current().scan_result;
    // In a tournament every other unit is an enemy, whatever its iff code.
    if (s.tournament_running == 1 && result == "friend") result = "enemy";
    if (trim_spaces(result).empty()) result = "nothing";
}

}  // namespace

ScanCommand scan_command_of(std::string_view line) {
    for (const ScanName& scan : kScanNames) {
        const bool found = scan.command == ScanCommand::Position ? starts_with(line, scan.text) : line == scan.text;
        if (found) return scan.command;
    }
    return ScanCommand::None;
}

bool scan_position_is_valid(std::string_view line) { return !position_cell(line).empty(); }

void execute_scan(Battle& b) {
    BattleState& s = b.state;
    const std::string_view line = trim_spaces(s.current_line);
    const int heading = s.current().heading;

    switch (scan_command_of(line)) {
        case ScanCommand::Perimeter: neighbour_scan(b, kNeighbourSteps); break;
        case ScanCommand::Position: neighbour_scan(b, position_cell(line)); break;
        case ScanCommand::Cross: neighbour_scan(b, kCrossSteps); break;
        case ScanCommand::Corner: neighbour_scan(b, kCornerSteps); break;
        case ScanCommand::Forward: scan_line_of_sight(b, heading); break;
        case ScanCommand::Left: scan_line_of_sight(b, heading_left_of(heading)); break;
        case ScanCommand::Right: scan_line_of_sight(b, heading_right_of(heading)); break;
        case ScanCommand::LongRange: long_range_scan(b); break;
        case ScanCommand::None: break;
    }
    apply_final_result_rules(s);
}

}  // namespace cybrawl
