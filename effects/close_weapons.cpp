// The three close-range weapons: energy discharge, self destruct and the gun.
// They find their cells from the unit's rounded cell plus or minus one and hit every unit
// in reach, friend or foe.
#include "effects/close_weapons.h"

#include <array>
#include <string_view>

#include "base/battle_display.h"
#include "base/compass.h"
#include "base/grid_access.h"
#include "effects/effect_events.h"
#include "effects/effect_tables.h"

namespace cybrawl {

namespace {

// True just for codes 1 to kMaxUnits, so empty cells, barriers and codes beyond the units are all
// refused. The loops below rely on this before they pass a code to s.unit().
bool is_unit_code(int16_t code) { return code >= 1 && code <= kMaxUnits; }

// The eight neighbour codes as they were before the weapon changed anything.
using KeptCodes = std::array<int16_t, kNeighbourSteps.size()>;

// Entry i belongs to kNeighbourSteps[i], and the painting and clearing loops depend on that
// pairing. The copy is needed because a discharge empties cells before it paints and deals damage.
KeptCodes keep_neighbour_codes(const BattleState& s) {
    Cell centre = cell_of_unit(s, s.current_unit);
    KeptCodes kept{};
    for (size_t i = 0; i < kNeighbourSteps.size(); ++i) {
        Step n = kNeighbourSteps[i];
        kept[i] = read_cell(s, {centre.column + n.columns, centre.row + n.rows});
    }
    return kept;
}

// Offsets start from the unit's own pos_x and pos_y, not from its rounded cell, so the pictures
// line up with the unit as drawn. Callers pass the same kept codes for the blast and for the
// grass, so both passes cover the same places.
void paint_neighbours(Battle& b, const KeptCodes& kept, Sprite picture) {
    const Unit& u = b.state.current();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == kBarrierCell) continue;  // barriers are never drawn over
        Step n = kNeighbourSteps[i];
        paint_sprite(b, picture, u.pos_x + n.columns * b.state.cell_w, u.pos_y + n.rows * b.state.cell_h);
    }
}

void discharge_energy(Battle& b) {
    BattleState& s = b.state;
    const KeptCodes kept = keep_neighbour_codes(s);
    Cell centre = cell_of_unit(s, s.current_unit);
    for (size_t i = 0; i < kept.size(); ++i) {
        // Codes above the barrier's are emptied in the grid, while the barrier itself stays.
        // `kept` is not updated, so the later loops still see what stood here.
        if (kept[i] > kBarrierCell)
            write_cell(s, {centre.column + kNeighbourSteps[i].columns, centre.row + kNeighbourSteps[i].rows},
                       kEmptyCell);
    }
    paint_neighbours(b, kept, Sprite::Explode);
    refresh_battle_picture(b);
    request_sound(b, SoundRequest::Flag);
    pause_picture(b, Pause::Blast);
    paint_neighbours(b, kept, Sprite::Grass);

    Unit& actor = s.current();
    // The unit pays once, even with no neighbour to hit, while the score below is added per unit
    // hit: three neighbours give one own damage and three scores.
    actor.damage = add16(actor.damage, kDischarge.own_damage);
    s.note_vitals(actor);
    // The 1 here and the 3 further down are fixed text, but the damage comes from kDischarge, so a
    // change there needs both sentences changed.
    append_effect_line(s, s.current_unit, {" discharged energy doing 1 point of damage to itself!"});
    for (int16_t code : kept) {
        if (!is_unit_code(code)) continue;
        Unit& target = s.unit(code);
        target.damage = add16(target.damage, kDischarge.damage);
        s.note_vitals(target);
        append_effect_line(s, s.current_unit,
                           {" zaps ", trim_spaces(target.unit_name),
                            " with energy discharge inflicting 3 points of damage!"});
        target.burn_rate = add16(target.burn_rate, kDischarge.burn_penalty);
        actor.score = add16(actor.score, kDischarge.score);
        request_sound(b, SoundRequest::Boom);
    }
}

void self_destruct(Battle& b) {
    BattleState& s = b.state;
    const KeptCodes kept = keep_neighbour_codes(s);
    Unit& actor = s.current();
    paint_neighbours(b, kept, Sprite::Explode);
    paint_sprite(b, Sprite::Explode, actor.pos_x, actor.pos_y);
    request_sound(b, SoundRequest::Flag);
    refresh_battle_picture(b);
    pause_picture(b, Pause::Blast);
    paint_neighbours(b, kept, Sprite::Grass);
    paint_sprite(b, Sprite::Grass, actor.pos_x, actor.pos_y);

    // Must be computed before the next line raises the damage to the maximum: with a maximum of 10
    // and 4 already taken the blast is 6, afterwards it would be 0.
    const int16_t blast = sub16(s.max_damage, actor.damage);
    actor.damage = s.max_damage;
    append_effect_line(s, s.current_unit,
                       {" self destructs sending out a ", macro_text(blast), " point blast wave!"});
    actor.unit_dead = 1;
    actor.fuel = 0;
    actor.fuel_out_reported = 1;
    s.note_vitals(actor);
    write_cell(s, cell_of_unit(s, s.current_unit), kEmptyCell);

    for (int16_t code : kept) {
        if (!is_unit_code(code)) continue;
        Unit& target = s.unit(code);
        target.damage = add16(target.damage, blast);
        s.note_vitals(target);
        // The line goes in under the target's code, not the actor's, since the target is the
        // subject of this sentence.
        append_effect_line(s, code,
                           {" is nailed by blast wave when ", trim_spaces(actor.unit_name), " takes it's own life!"});
        target.burn_rate = add16(target.burn_rate, kSelfDestructBlast.burn_penalty);
        actor.score = add16(actor.score, kSelfDestructBlast.score);
        request_sound(b, SoundRequest::Boom);
    }
}


// The shot takes the first cell along the heading that is not empty, up to kShotReach cells away.
// Ammo is spent whether or not anything is hit.
void fire_weapon(Battle& b) {
    BattleState& s = b.state;
    Unit& actor = s.current();
    if (actor.ammo < kShotAmmo) return;
    actor.ammo = sub16(actor.ammo, kShotAmmo);
    s.note_vitals(actor);
    if (actor.shield_up != 0) return;  // the shot is spent against the own shield

    const Step step = step_of(actor.heading);
    const Cell from = cell_of_unit(s, s.current_unit);
    auto cell_at = [&](int d) { return Cell{from.column + d * step.columns, from.row + d * step.rows}; };

    int distance = 1;
    int16_t code = read_cell(s, cell_at(distance));
    // The fire picture needs an empty cell in front; a unit right next door is hit without it.
    if (code == kEmptyCell) {
        const int x = actor.pos_x + step.columns * s.cell_w;
        const int y = actor.pos_y + step.rows * s.cell_h;
        paint_sprite(b, facing(Sprite::FireN, actor.heading), x, y);
        refresh_battle_picture(b);
        pause_picture(b, Pause::Blast);
        paint_sprite(b, Sprite::Grass, x, y);
        while (code == kEmptyCell && distance < kShotReach) code = read_cell(s, cell_at(++distance));
    }
    // Ends the shot when it met something other than a unit, or found nothing within reach.
    if (!is_unit_code(code)) return;

    Unit& target = s.unit(code);
    paint_sprite(b, Sprite::Explode, target.pos_x, target.pos_y);
    request_sound(b, SoundRequest::Shoot);
    refresh_battle_picture(b);
    // Distance counts from 1 and rows from 0: with two empty cells and a unit in the third,
    // distance is 3 and the row is kHitTable[2].
    const HitTableRow& row = kHitTable[distance - 1];
    const HitRow& hit = target.shield_up == 0 ? row.unshielded : row.shielded;
    target.damage = add16(target.damage, hit.damage);
    s.note_vitals(target);
    append_effect_line(s, s.current_unit, {" hits ", trim_spaces(target.unit_name), hit.text});
    actor.score = add16(actor.score, hit.score);
    request_sound(b, SoundRequest::Boom);
    // Taken from the row, not from `hit`, so a raised shield does not change this penalty.
    target.burn_rate = add16(target.burn_rate, row.burn_penalty);
}

}  // namespace

void execute_close_weapons(Battle& b) {
    BattleState& s = b.state;
    const std::string_view line = trim_spaces(s.current_line);
    // A matching command asks for the end-of-turn redraw even when it then does nothing.
    auto matches = [&](std::string_view command) {
        // A line that differs leaves both flags untouched. The three commands are different texts,
        // so at most one weapon runs per call.
        if (line != command) return false;
        s.missile_impact = 1;
        s.line_consumed = kRecognised;
        return true;
    };
    if (matches(kDischargeEnergy)) discharge_energy(b);
    if (matches(kSelfDestruct)) self_destruct(b);
    if (matches(kFireWeapon)) fire_weapon(b);
}

}  // namespace cybrawl
