#include "ai/interpreter.h"

#include <charconv>
#include <string_view>

#include "ai/command_table.h"
#include "ai/line_facts.h"
#include "ai/turn.h"
#include "base/battle_display.h"
#include "base/battle_sound.h"
#include "base/battle_stop.h"
#include "base/debug_trace.h"
#include "base/game_messages.h"
#include "base/grid_access.h"
#include "base/numbers.h"
#include "base/play_by_play.h"
#include "effects/close_weapons.h"

namespace cybrawl {

namespace {

constexpr int kLastExecutedCounter = kLastExecutedLine + 1;  // a counter stepped above this skips its line
constexpr int kAmmoDamageCap = 99;

void set_trace(Battle& b, std::string_view first, std::string_view second = {}) {
    b.state.debug_message.assign(first);
    b.state.debug_message += second;
}

// A unit dies at the start of its own turn once its damage has reached the maximum.
void die(Battle& b) {
    BattleState& s = b.state;
    Unit& u = s.current();
    u.unit_dead = 1;
    u.fuel = 0;
    u.fuel_out_reported = 1;
    s.note_vitals(u);
    // The memorial flag goes into the grid only where the unit stands inside it.
    Cell cell = cell_of_unit(s, s.current_unit);
    if (BattleGrid::contains(cell.column, cell.row)) s.battle_grid.set(cell.column, cell.row, kFlagCell);
    paint_sprite(b, Sprite::Grass, u.pos_x, u.pos_y);
    paint_sprite(b, Sprite::Flag, u.pos_x, u.pos_y);
    append_play_by_play(s, s.current_unit, " is killed! ...Memorial flag planted!");
    request_sound(b, SoundRequest::Death);
}

void update_debug_display(Battle& b, const LineFacts& facts) {
    const BattleState& s = b.state;
    const Unit& u = s.current();
    std::string_view routine;
    if (facts.label) {
        b.debug_routine.assign(s.current_line);
        routine = b.debug_routine;
    }
    char random[8];
    auto end = std::to_chars(random, random + sizeof random, static_cast<int>(u.random_value)).ptr;
    b.port->update_debug_display({routine, s.current_line, std::string_view(random, end - random),
                                  u.shield_up == 1 ? "on" : "off", u.scan_result});
}

// With the debug display on, a line holding "password" must carry the security password.
bool password_mismatch(const Battle& b) {
    if (!b.settings.debug_display) return false;
    std::string_view line = b.state.current_line;
    std::string_view typed = line.size() >= 10 ? line.substr(9) : std::string_view{};
    return !iequals_ascii(trim_spaces(typed), trim_spaces(b.settings.security_password));
}

Flow sweep(Turn& t) {
    Battle& b = t.b;
    BattleState& s = b.state;
    Unit& u = s.current();
    if (t.facts_known) t.facts_known = false;
    else t.facts = &t.cache.line_facts.facts_of(s.current_line);
    if (u.debug_on == 1) {
        set_trace(b, s.current_line);
        append_trace(b);
    }
    write_cell(s, cell_of_unit(s, s.current_unit), s.current_unit);
    if (u.ammo > kAmmoDamageCap || u.damage > kAmmoDamageCap) {
        if (u.ammo > kAmmoDamageCap) u.ammo = kAmmoDamageCap;
        if (u.damage > kAmmoDamageCap) u.damage = kAmmoDamageCap;
        s.note_vitals(u);
    }
    if (t.facts->password) {
        s.line_consumed = kRecognised;
        if (password_mismatch(b)) {
            b.port->message_box(messages::kDebugPasswordRequired);
            stop_battle(b, StopReason::PasswordMismatch);
            return Flow::EndCall;
        }
    }
    if (t.watched && b.port->shows_status()) update_debug_display(b, *t.facts);
    return run_command_table(t, t.facts->rows);
}

// The final line's recognition mark. The final line is the last sweep's, at most with the space
// "if value" appends, which changes none of the rules.
void recognise_line(BattleState& s, const LineFacts& facts) {
    if (facts.recognition) s.line_consumed = *facts.recognition;
}

void report_unrecognised(Battle& b) {
    BattleState& s = b.state;
    if (s.line_consumed == kUnrecognised) {
        set_trace(b, "??? Unrecognized command ??? >>> ", s.current_line);
        append_trace(b);
    } else if (s.line_consumed == kMissingThen) {
        set_trace(b, "??? IF statement missing THEN ??? >>> ", s.current_line);
        append_trace(b);
    }
}

}  // namespace

void execute_line(Battle& b, LanguageCache& cache, FetchedLine fetched) {
    BattleState& s = b.state;
    const int slot = s.current_unit;
    Unit& u = s.current();
    if (u.unit_dead != 0) return;
    if (u.damage >= s.max_damage) return die(b);

    // After the step the counter names the line of the next turn; "goto" overwrites it.
    u.program.program_counter = static_cast<int16_t>(u.program.program_counter + 1);
    if (u.program.program_counter > kLastExecutedCounter) return;

    Turn turn{b, cache, is_watched_unit(b, slot), false, fetched.facts, fetched.facts != nullptr};
    try {
        if (s.line_too_long) throw ExecutionFault("line too long");
        Flow flow;
        do {
            flow = sweep(turn);
            if (flow == Flow::EndCall) return;
        } while (flow == Flow::NewSweep);
        execute_close_weapons(b);
    } catch (const ExecutionFault&) {
        // The rest of the turn is skipped; what the command did before the fault stays done.
        if (u.debug_on == 1) {
            set_trace(b, u.unit_name, " Fatal error >> ");
            s.debug_message += s.current_line;
            append_trace(b);
        }
        return;
    }

    if (s.missile_impact == 1) turn.redraw = true;
    draw_unit_after_turn(b, slot, turn.redraw, turn.watched);
    recognise_line(s, *turn.facts);
    report_unrecognised(b);
}

void execute_line(Battle& b, LanguageCache& cache) { execute_line(b, cache, FetchedLine{}); }

}  // namespace cybrawl
