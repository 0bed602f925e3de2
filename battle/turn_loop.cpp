// The turn loop: resets the per-battle fields, plays passes until the battle is decided, every
// unit is out of fuel or the user cancels, then hands over to the results.
#include "battle/turn_loop.h"

#include <cstdint>
#include <memory>

#include "ai/interpreter.h"
#include "ai/language_cache.h"
#include "base/battle_sound.h"
#include "base/battle_stop.h"
#include "base/grid_access.h"
#include "base/numbers.h"
#include "base/play_by_play.h"
#include "battle/battle_results.h"
#include "battle/number_settings.h"
#include "battle/replay_recorder.h"
#include "effects/missiles.h"

namespace cybrawl {

namespace {

constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------------------------";

// Ends the line with CR LF, so passing an empty string adds a blank line.
void append_line(std::string& text, std::string_view line) {
    text += line;
    text += "\r\n";
}

// Prints the settings as typed, not the numbers parsed from them: a damage text that setting_value
// yields nothing for still appears here, while the battle itself runs with 0. The battle number
// must already be raised when this runs.
void build_summary_header(Battle& b) {
    const BattleSettings& settings = b.settings;
    std::string& header = b.summary_header;
    header.clear();
    append_line(header, "Battle number:               " + macro_text(b.state.battle_number));
    append_line(header, "Starting Ammo:               " + settings.starting_ammo);
    append_line(header, "Maximum damage before death: " + settings.max_damage);
    append_line(header, "Starting Fuel Value:         " + settings.starting_fuel);
    // An empty map box means the built-in copy of default.dat.
    append_line(header, "Battle Map:                  " + (settings.map_file.empty() ? std::string("default.dat")
                                                                                     : settings.map_file));
}

// Every unit's program starts from nothing: no variables, no open blocks, debug off.
void reset_programs(Battle& b) {
    // Only what a program gathers while running is wiped. Its loaded lines stay, and arm_units
    // puts the program counter back to 1.
    b.debug_watch.clear();
    for (int k = 1; k <= kMaxUnits; ++k) {
        AiProgram& program = b.state.unit(k).program;
        b.state.unit(k).debug_on = 0;
        for (std::string& v : program.variables) v.clear();
        for (std::string& entry : program.if_stack) entry.clear();
        program.if_depth = 0;
    }
}

void start_texts(Battle& b) {
    BattleState& s = b.state;
    s.play_by_play.clear();
    b.summary_header.clear();
    b.results_block.clear();
    b.summary_text.clear();

    s.max_damage = setting_value(b.settings.max_damage).value_or(0);
    // Stops at 32767 instead of wrapping to a negative number, so battles from then on share that
    // number. It is raised before the header is built because the header prints it.
    if (s.battle_number < INT16_MAX) ++s.battle_number;
    build_summary_header(b);

    append_line(s.play_by_play, "");
    append_line(s.play_by_play, "Battle play by play:");
    append_line(s.play_by_play, kSeparator);
}

// Shows every slot's labels, used or not. retire_empty_slots has to run later to hide those past
// the battle list.
void show_labels(Battle& b) {
    BattlePort& port = *b.port;
    for (int k = 1; k <= kMaxUnits; ++k) port.show_status_label(k, true);
    for (int k = 1; k <= kMaxUnits; ++k) port.show_name_label(k, true);
    if (!b.settings.show_unit_names) {
        for (int k = 1; k <= kMaxUnits; ++k) port.show_name_label(k, false);
    }
}

void reset_units(Battle& b) {
    BattleState& s = b.state;
    for (int k = 1; k <= kMaxUnits; ++k) {
        // Slots 1..9 get 41091..41099, slot 10 gets 41090.
        s.unit(k).iff_code = "4109" + std::to_string(k % 10);
    }
    // All slots come back to life here, even those without a unit; retire_empty_slots marks these
    // dead again.
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        u.unit_dead = 0;
        u.scan_result = "nothing";
        u.score = 0;
        u.unit_author = "Author Unknown";
        u.laying_mines = 0;
        u.shield_up = 0;
    }
}

void arm_units(Battle& b) {
    BattleState& s = b.state;
    // Parsed once for all slots; a text that gives no number leaves everyone with 0 ammo.
    int16_t ammo = setting_value(b.settings.starting_ammo).value_or(0);
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        u.unit_name = "AI #" + std::to_string(k);
        u.damage = 0;
        u.fuel_out_reported = 0;
        u.missile_active = 0;
        u.burn_rate = 1;
        u.program.program_counter = 1;
        u.ammo = ammo;
    }
}

// Slots past the battle list take no part: hidden, dry and dead.
void retire_empty_slots(Battle& b) {
    BattleState& s = b.state;
    // With three units listed this covers slots 4 to 10. Zero fuel keeps an empty slot from
    // holding up the all-dry test, which looks at every slot, and the reported flag keeps it out
    // of the play by play.
    for (int k = s.battle_list_count + 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        b.port->show_status_label(k, false);
        b.port->show_name_label(k, false);
        u.fuel = 0;
        u.fuel_out_reported = 1;
        u.unit_dead = 1;
    }
}

// One unit's turn. A fault that escapes the called operation ends the turn, never the battle.
void unit_turn(Battle& b, LanguageCache& cache, int slot) {
    BattleState& s = b.state;
    s.current_unit = static_cast<int16_t>(slot);
    s.drawing_turn = static_cast<uint8_t>(slot);
    try {
        // A living unit marks its cell again before its line runs, unless its position lies
        // outside the grid. A dead one is not marked, yet run_next_line is still called for it.
        if (s.unit(slot).unit_dead == 0) {
            Cell cell = cell_of_unit(s, slot);
            if (BattleGrid::contains(cell.column, cell.row)) s.battle_grid.set(cell.column, cell.row, s.current_unit);
        }
        run_next_line(b, cache);
    } catch (const ExecutionFault&) {
    }
    // Stands outside the first try, so a missile in flight still moves after its unit's line has
    // faulted or its unit has died. It goes by slot because the line may have changed
    // current_unit.
    if (s.unit(slot).missile_active == 1) {
        s.drawing_turn = static_cast<uint8_t>(slot | kMissileStepTurn);
        try {
            missile_step(b);
        } catch (const ExecutionFault&) {
        }
    }
}

constexpr std::string_view kClickPrefix = "Click: ";

// "Click: 199" becomes "Click: 200".
void count_up(std::string& label) {
    // Turns trailing nines into zeros from the right, then raises the digit before them. If only
    // nines follow the prefix, k reaches the prefix and a 1 goes in front: "Click: 99" becomes
    // "Click: 00", then "Click: 100".
    size_t k = label.size();
    while (k > kClickPrefix.size() && label[k - 1] == '9') label[--k] = '0';
    if (k == kClickPrefix.size()) label.insert(k, 1, '1');
    else ++label[k - 1];
}

void count_pass(Battle& b) {
    BattleState& s = b.state;
    ++b.pass_count;
    // The label counts up from the pass before rather than being written out every pass.
    if (b.click_label_pass == b.pass_count - 1) {
        count_up(s.click_label);
    } else {
        s.click_label.assign(kClickPrefix);
        append_macro_text(s.click_label, b.pass_count);
    }
    b.click_label_pass = b.pass_count;
    // The label is kept up to date even when no status is shown; only the caption is skipped.
    if (!b.port->shows_status()) return;
    std::string& caption = b.caption_buffer;
    caption.assign("Cybrawl (");
    caption += s.click_label;
    caption += ')';
    b.port->set_caption(caption);
}

void burn_fuel(BattleState& s) {
    for (int k = 1; k <= kMaxUnits; ++k) {
        int16_t& fuel = s.unit(k).fuel;
        // The guard keeps the lowest value from wrapping round to a large positive fuel. Values
        // below zero are put back to 0 by report_out_of_fuel later in the same pass.
        if (fuel > INT16_MIN) --fuel;
    }
    s.note_every_units_vitals();
}

// The battle ends when at most one listed unit is left: with four listed, at the third death. With
// a single unit listed, 0 >= 0 holds, so it ends after its first pass.
void test_end_conditions(BattleState& s) {
    int dead = 0;
    for (int k = 1; k <= s.battle_list_count; ++k) dead += s.unit(k).unit_dead == 1;
    if (dead >= s.battle_list_count - 1) s.battle_running = 0;

    bool all_dry = true;
    for (int k = 1; k <= kMaxUnits && all_dry; ++k) all_dry = s.unit(k).fuel < 1;
    if (all_dry) s.battle_running = 0;
}

void report_out_of_fuel(BattleState& s) {
    // Each unit's report depends on its own fuel only, so one walk clamps and reports in order.
    // Asked every pass of all ten slots; a unit with fuel left needs one comparison.
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        if (u.fuel >= 1) continue;
        // A dry unit drops to -1 at each burn and is lifted back to 0 here; the change is noted
        // only when there was one.
        if (u.fuel < 0) {
            u.fuel = 0;
            s.note_vitals(k);
        }
        // The flag limits the message to once per unit and battle; arm_units clears it.
        if (u.fuel_out_reported == 0) {
            u.fuel_out_reported = 1;
            append_play_by_play(s, k, " runs out of fuel and sputters to a stop awaiting possible doom!");
            u.fuel = 0;
        }
    }
}

void update_status_labels(Battle& b) {
    BattleState& s = b.state;
    std::string& caption = b.caption_buffer;
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        caption.assign(u.unit_name);
        // "dead" goes by damage against the limit, not by unit_dead.
        if (u.damage >= s.max_damage) {
            caption += " dead";
            b.port->show_name_label(k, false);
        } else {
            caption += ' ';
            append_macro_text(caption, u.damage);
        }
        b.port->set_status_label(k, caption);
    }
    b.port->refresh_status_labels();
}

}  // namespace

// The battle owns the cache, so it outlives a single run and serves later battles on the same
// Battle.
LanguageCache& language_cache(Battle& b) {
    if (!b.language_cache) b.language_cache = std::make_shared<LanguageCache>();
    return *b.language_cache;
}

// The order matters: retire_empty_slots comes after reset_units, show_labels and arm_units because
// it overrides what they set for unused slots, and recording starts last, on the finished setup.
void start_of_battle(Battle& b) {
    b.state.drawing_turn = 0;
    b.port->open_sound_effects();
    request_sound(b, SoundRequest::CdStart);
    reset_programs(b);
    start_texts(b);
    b.port->load_battle_sprites();
    reset_units(b);
    show_labels(b);
    arm_units(b);
    retire_empty_slots(b);
    b.pass_count = 0;
    // Matches no previous pass, so the first pass writes "Click: 1" in full and the second counts
    // up from it.
    b.click_label_pass = -1;
    record_battle_start(b);
}

void play_pass(Battle& b, TurnLoop& loop) {
    BattleState& s = b.state;
    // A turn may move current_unit on; the next turn follows the unit it left at.
    if (!loop.cache) loop.cache = &language_cache(b);
    // If unit 2's turn leaves current_unit at 4, unit 5 plays next and 3 and 4 miss this pass.
    for (int u = 1; u <= s.battle_list_count; u = s.current_unit + 1) unit_turn(b, *loop.cache, u);
    s.drawing_turn = kAfterTurns;

    count_pass(b);
    // Burns on passes 10, 20 and so on, ahead of the end tests, so a unit that runs dry counts as
    // dry in the same pass.
    if (++loop.fuel_burn_count == kPassesPerFuelBurn) {
        burn_fuel(s);
        loop.fuel_burn_count = 0;
    }
    test_end_conditions(s);
    // Runs even when the test above has just ended the battle, so the last units to run dry still
    // get their line.
    report_out_of_fuel(s);
    if (b.port->shows_status()) update_status_labels(b);
    if (b.settings.debug_display) b.port->pause(Pause::PassDelay);
    record_pass(b);
}

void run_battle(Battle& b) {
    start_of_battle(b);
    TurnLoop loop;
    // Nothing in this loop raises battle_running; unless it is 1 after the start, no pass is
    // played and the results follow at once.
    while (b.state.battle_running == 1) {
        play_pass(b, loop);
        b.port->yield();
    }
    finish_battle(b);
}

// A key that yields no character beeps once and one that does beeps twice; Esc adds one more beep
// after the stop.
void battle_picture_key(Battle& b, int key_code, bool yields_character) {
    b.port->beep();
    if (key_code == keys::kEscape) {
        stop_battle(b, StopReason::EscapeKey);
        b.port->beep();
    }
    if (yields_character) b.port->beep();
}

}  // namespace cybrawl
