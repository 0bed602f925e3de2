/*
 * Carries out program commands on the current unit, taking operands from fixed character positions
 * in current_line. Movement or turning without fuel, and a jump to a label that is not found,
 * return Flow::EndCall and end the turn; otherwise the command table goes on. Changes to fuel,
 * ammo, damage or heading are followed by note_vitals. An ExecutionFault thrown here is caught by
 * execute_line, which skips the rest of the turn but keeps what was already done.
 */
#include "ai/actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ai/program_limits.h"
#include "ai/unit_costs.h"
#include "base/battle_display.h"
#include "base/battle_sound.h"
#include "base/numbers.h"
#include "base/play_by_play.h"

namespace cybrawl {

namespace {

// Characters from 1-based `first` on; nothing when the text is shorter.
std::string_view from_character(std::string_view text, std::size_t first) {
    return text.size() >= first ? text.substr(first - 1) : std::string_view{};
}

// Movement and turning share their cost: without fuel the whole turn ends here.
bool spend_fuel_and_erase(Turn& t) {
    Unit& u = t.b.state.current();
    // The test asks for a fuel of 1, not for a full burn_rate, so a unit with fuel 1 and burn rate
    // 3 may still move.
    if (u.fuel < 1) return false;
    u.fuel = sub16(u.fuel, u.burn_rate);
    t.b.state.note_vitals(u);
    // Grass goes over the old position, so this has to run before move_unit changes the
    // coordinates.
    paint_sprite(t.b, Sprite::Grass, u.pos_x, u.pos_y);
    t.redraw = true;
    return true;
}

}  // namespace

Flow move_command(Turn& t, MoveDirection direction) {
    if (!spend_fuel_and_erase(t)) return Flow::EndCall;
    move_unit(t.b, direction);
    Unit& u = t.b.state.current();
    // Mine laying is paid for after every unblocked move, whether a mine was laid or not.
    if (u.bumped != 1 && u.laying_mines == 1) {
        u.ammo = sub16(u.ammo, kMineLayingAmmo);
        t.b.state.note_vitals(u);
    }
    return Flow::Next;
}

Flow turn_command(Turn& t, TurnDirection direction) {
    if (!spend_fuel_and_erase(t)) return Flow::EndCall;
    Unit& u = t.b.state.current();
    if (direction == TurnDirection::Right) {
        u.heading = add16(u.heading, 1);
        // Headings form a circle: a right step that reaches 5 becomes kNorth, and a left step that
        // reaches 0 becomes kWest.
        if (u.heading == 5) u.heading = kNorth;
    } else {
        u.heading = sub16(u.heading, 1);
        if (u.heading == 0) u.heading = kWest;
    }
    t.b.state.note_vitals(u);
    return Flow::Next;
}

void assign_command(Battle& b) {
    BattleState& s = b.state;
    std::string_view line = trim_spaces(s.current_line);
    // In "assign v3=12" the name is characters 8 and 9, giving entry 3 and the value "12"; "v0"
    // selects entry 10. Any other name leaves the variables unchanged.
    std::string_view name = line.size() >= 9 ? line.substr(7, 2) : std::string_view{};
    if (name.size() != 2 || name[0] != 'v' || name[1] < '0' || name[1] > '9') return;
    int entry = name[1] == '0' ? 10 : name[1] - '0';
    // Character 10 is skipped whatever it is; the value is the rest, unchanged.
    std::string_view value = from_character(line, 11);
    // Tested before the store, so the variable keeps its old text when the fault is thrown.
    if (value.size() > kMaxVariableLength) throw ExecutionFault("variable text too long");
    s.current().program.variables[entry].assign(value);
}

void launch_missile(Turn& t) {
    Battle& b = t.b;
    BattleState& s = b.state;
    Unit& u = s.current();
    if (!missile_ready(u)) return;

    request_sound(b, SoundRequest::Shoot);
    t.redraw = true;
    u.missile_active = 1;
    // A shielded launch withdraws the missile and raises the burn rate on top of the damage. Death
    // from damage is tested in execute_line before a line runs, so the unit still finishes this
    // turn.
    if (u.shield_up == 1) {
        int16_t backfire = to_int16_or_fault(s.max_damage * kMissile.shielded_backfire);
        u.damage = add16(u.damage, backfire);
        append_play_by_play(s, s.current_unit,
                            " foolishly fires misile with shields up doing " + macro_text(backfire) +
                                " damage to itself!");
        u.burn_rate = add16(u.burn_rate, kMissile.shielded_burn);
        u.missile_active = 0;
    }
    // The costs are paid whether the launch backfired or not.
    u.ammo = sub16(u.ammo, kMissile.ammo);
    u.fuel = sub16(u.fuel, kMissile.fuel);
    s.note_vitals(u);
    u.missile_x = u.pos_x;
    u.missile_y = u.pos_y;
    u.missile_heading = u.heading;
}

int find_label(const AiProgram& p, std::string_view label) {
    for (int number = 1; number <= kLastLabelLine; ++number) {
        std::string_view line = trim_spaces(p.program_lines[number]);
        // The length test makes the match exact: "loop" finds "loop:" but neither "loop2:" nor
        // "loop :".
        if (line.size() == label.size() + 1 && line.back() == ':' && starts_with(line, label)) return number;
    }
    return 0;
}

// The lines "goto" can reach: 1..498 whose trimmed text ends in ':', listed once per program text.
const std::vector<int16_t>& label_lines(const ProgramLines& lines, ProgramMemo& memo) {
    memo.follow(lines);
    if (!memo.labels_made) {
        // A changed program resets only the flag in follow, so the old line numbers are still here
        // and must go before the list is refilled.
        memo.label_lines.clear();
        for (int number = 1; number <= kLastLabelLine; ++number) {
            std::string_view line = trim_spaces(lines[number]);
            if (!line.empty() && line.back() == ':') memo.label_lines.push_back(static_cast<int16_t>(number));
        }
        memo.labels_made = true;
    }
    return memo.label_lines;
}

Flow goto_command(Turn& t) {
    BattleState& s = t.b.state;
    AiProgram& p = s.current().program;
    // Stored lines are compared as written, so only labels written in lower case are reached.
    const std::string_view label = goto_label(s.current_line);
    for (int16_t number : label_lines(p.program_lines, t.cache.programs[s.current_unit])) {
        std::string_view line = trim_spaces(p.program_lines[number]);
        if (line.size() == label.size() + 1 && starts_with(line, label)) {
            // execute_line has already stepped the counter; overwriting it makes the label line
            // the next one. Without a match the stepped value stays, and the program continues
            // after the "goto".
            p.program_counter = number;
            return Flow::Next;
        }
    }
    return Flow::EndCall;
}

std::string_view goto_label(std::string_view line) { return trim_spaces(from_character(line, 6)); }

void iff_code_command(Battle& b) {
    b.state.current().iff_code.assign(trim_spaces(from_character(b.state.current_line, 10)));
}

void generate_random(Battle& b) {
    b.state.current().random_value = static_cast<int16_t>(b.rng.draw_1_to(4));
}

void beep_command(Battle& b) {
    if (b.settings.sound_effects) b.port->beep();
}

void attempt_repairs(Battle& b) {
    BattleState& s = b.state;
    Unit& u = s.current();
    if (u.shield_up == 1) return;
    // Both draws are made before either is used, so one attempt can raise the burn rate and lower
    // the damage as well.
    int repair = b.rng.draw_1_to(kRepair.success_one_in);
    int mishap = b.rng.draw_1_to(kRepair.mishap_one_in);
    if (mishap == 1 && u.fuel > 0) {
        u.burn_rate = add16(u.burn_rate, kRepair.mishap_burn);
        append_play_by_play(s, s.current_unit, " damages fuel system during repair attempt, fuel burn rate increased!");
    }
    if (repair == 1) {
        // Damage stops at 0; a successful repair of an undamaged unit is still reported.
        u.damage = static_cast<int16_t>(std::max(u.damage - 1, 0));
        s.note_vitals(u);
        append_play_by_play(s, s.current_unit, " completes repairs lowering damage to " + macro_text(u.damage));
    }
}

}  // namespace cybrawl
