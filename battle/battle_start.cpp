// Battle start: turns the battle list into placed units, loads the map and the programs and
// hands over to the turn loop.
#include "battle/battle_start.h"

#include "ai/program_loading.h"
#include "base/battle_display.h"
#include "base/numbers.h"
#include "battle/turn_loop.h"
#include "maps/battle_map_load.h"

namespace cybrawl {

namespace {

// Default start position by battle-list position 1..10, as numerators over 15 of a cell, so
// every unit sits 1/15 of a cell left of and above its cell's corner.
struct DefaultStart {
    int x15;
    int y15;
    int16_t heading;
};

constexpr DefaultStart kDefaultStarts[kMaxUnits + 1] = {
    {0, 0, 0},
    {59, 44, kSouth},   {599, 404, kNorth}, {59, 404, kSouth}, {599, 44, kNorth},  {329, 14, kSouth},
    {329, 449, kNorth}, {14, 224, kEast},   {644, 239, kWest}, {269, 239, kNorth}, {389, 224, kSouth},
};

// The three numbers must read as non-zero; a value with no 16-bit form is refused the same way
// rather than wrapped.
bool settings_usable(const BattleSettings& settings) {
    for (const std::string* text : {&settings.starting_ammo, &settings.max_damage, &settings.starting_fuel}) {
        if (numeric_prefix(*text) == 0) return false;
        if (!setting_value(*text)) return false;
    }
    return true;
}

}  // namespace

std::optional<int16_t> setting_value(std::string_view text) { return to_int16(numeric_prefix(text)); }

void start_battle(Battle& b) {
    BattleState& s = b.state;
    BattlePort& port = *b.port;
    if (!settings_usable(b.settings)) return;

    port.show_summary_button(false);
    port.show_debug_labels(false);
    for (int k = 1; k <= kMaxUnits; ++k) port.show_name_label(k, false);
    port.show_screen(Screen::BattleMode);

    // A window that was never laid out has no cell size yet; take it from the picture scale.
    if (s.cell_w <= 0 || s.cell_h <= 0) set_picture_scale(b, b.picture_width, b.picture_height);

    int16_t fuel = *setting_value(b.settings.starting_fuel);
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        u.pos_x = 0;
        u.pos_y = 0;
        u.heading = 0;
        u.unit_ai_file.clear();
        u.fuel = fuel;
    }

    // Empty entries use up their position (and its start cell) but not a slot.
    int slot = 1;
    for (int p = 1; p <= kMaxUnits; ++p) {
        const std::string& entry = b.battle_list[p - 1];
        if (trim_spaces(entry).empty()) continue;
        Unit& u = s.unit(slot++);
        const DefaultStart& start = kDefaultStarts[p];
        u.unit_ai_file = entry;
        u.pos_x = static_cast<int16_t>(round_half_even(start.x15 * b.picture_width / (15.0 * kMapColumns)));
        u.pos_y = static_cast<int16_t>(round_half_even(start.y15 * b.picture_height / (15.0 * kMapRows)));
        u.heading = start.heading;
    }

    s.battle_running = 1;
    port.set_load_caption("Loading");
    load_battle_map(b);
    port.set_load_caption("Compiling");
    refresh_battle_picture(b);

    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        if (u.pos_x != 0) paint_sprite(b, "start.bmp", u.pos_x, u.pos_y);
    }
    port.show_debug_labels(b.settings.debug_display);

    // Programs are read even after a failed or cancelled map load.
    load_ai_files(b);
    if (s.battle_running == 1) run_battle(b);
}

}  // namespace cybrawl
