// A missile in flight: one cell per turn of its owner, exploding on the first occupied cell.
// Missiles never touch the grid; they only read it.
#include "effects/missiles.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/battle_display.h"
#include "base/compass.h"
#include "base/grid_access.h"
#include "effects/effect_events.h"
#include "effects/effect_tables.h"

namespace cybrawl {

namespace {

// The missile's cell with an offset; nothing when it lies outside the grid.
std::optional<int16_t> code_near_missile(const BattleState& s, const Unit& owner, Step offset) {
    Cell c = cell_of(s, owner.missile_x, owner.missile_y, offset.columns, offset.rows);
    if (!BattleGrid::contains(c.column, c.row)) return std::nullopt;
    return s.battle_grid.at(c.column, c.row);
}

bool inside_map(Cell c) { return c.column >= 0 && c.column < kMapColumns && c.row >= 0 && c.row < kMapRows; }

void advance(BattleState& s, Unit& owner, Step step) {
    owner.missile_x = add16(owner.missile_x, step.columns * s.cell_w);
    owner.missile_y = add16(owner.missile_y, step.rows * s.cell_h);
}

// The blast block: the eight neighbours in the game's order, then the impact cell.
struct BlastCell {
    Step offset;
    Sprite tile;  // its piece of the blast picture
};

constexpr std::array<BlastCell, 9> kBlastBlock = {{
    {{0, -1}, Sprite::Explode2},
    {{1, -1}, Sprite::Explode3},
    {{1, 0}, Sprite::Explode4},
    {{1, 1}, Sprite::Explode5},
    {{0, 1}, Sprite::Explode6},
    {{-1, 1}, Sprite::Explode7},
    {{-1, 0}, Sprite::Explode8},
    {{-1, -1}, Sprite::Explode1},
    {{0, 0}, Sprite::Explode9},
}};


void explode(Battle& b, int owner_slot) {
    BattleState& s = b.state;
    Unit& owner = s.unit(owner_slot);
    s.missile_impact = 1;
    owner.missile_active = 0;

    // Neighbours beyond the map count as barriers: not drawn, nobody hurt there.
    std::array<int16_t, kBlastBlock.size()> codes{};
    for (size_t i = 0; i < kBlastBlock.size(); ++i) {
        Step offset = kBlastBlock[i].offset;
        Cell c = cell_of(s, owner.missile_x, owner.missile_y, offset.columns, offset.rows);
        bool is_impact = offset.columns == 0 && offset.rows == 0;
        codes[i] = is_impact || inside_map(c) ? read_cell(s, c) : int16_t{kBarrierCell};
    }

    auto paint_block = [&](auto picture_of, auto wanted) {
        for (size_t i = 0; i < kBlastBlock.size(); ++i) {
            if (!wanted(codes[i])) continue;
            Step offset = kBlastBlock[i].offset;
            paint_sprite(b, picture_of(i), owner.missile_x + offset.columns * s.cell_w,
                         owner.missile_y + offset.rows * s.cell_h);
        }
    };
    auto open_or_unit = [](int16_t code) { return code < kBarrierCell; };
    paint_block([](size_t i) { return kBlastBlock[i].tile; }, open_or_unit);
    refresh_battle_picture(b);
    pause_picture(b, Pause::Blast);
    paint_block([](size_t) { return Sprite::Explode; }, open_or_unit);
    paint_block([](size_t) { return Sprite::Grass; }, [](int16_t code) { return code == kEmptyCell; });

    // Shielded victims first, then the rest, each pass in block order.
    for (int16_t shield : {int16_t{1}, int16_t{0}}) {
        for (size_t i = 0; i < kBlastBlock.size(); ++i) {
            int16_t code = codes[i];
            if (code < 1 || code > kMaxUnits) continue;
            Unit& victim = s.unit(code);
            if (victim.shield_up != shield) continue;
            bool direct = i + 1 == kBlastBlock.size();
            const MissileHit& hit = shield == 1 ? (direct ? kShieldedDirect : kShieldedFragments)
                                                : (direct ? kDirect : kFragments);
            int16_t amount = damage_fraction(s, hit.factor);
            victim.damage = add16(victim.damage, amount);
            s.note_vitals(victim);
            append_effect_line(s, code,
                               {hit.between_names, trim_spaces(owner.unit_name), hit.after_owner, macro_text(amount),
                                " damage!"});
            victim.burn_rate = add16(victim.burn_rate, hit.burn_penalty);
            owner.score = add16(owner.score, hit.score);
            s.note_vitals(owner);
            request_sound(b, SoundRequest::Boom);
        }
    }
}

}  // namespace

void missile_step(Battle& b) {
    BattleState& s = b.state;
    const int owner_slot = s.current_unit;
    Unit& owner = s.current();
    const Step step = step_of(owner.missile_heading);

    std::optional<int16_t> here = code_near_missile(s, owner, {});
    if (here && *here == kEmptyCell) paint_sprite(b, Sprite::Grass, owner.missile_x, owner.missile_y);

    // A flight that would leave the grid ends quietly: the missile is simply gone.
    std::optional<int16_t> ahead = code_near_missile(s, owner, step);
    if (!here || !ahead) {
        owner.missile_active = 0;
        return;
    }
    if (*ahead == kEmptyCell) {
        advance(s, owner, step);
        paint_sprite(b, facing(Sprite::MisileN, owner.missile_heading), owner.missile_x, owner.missile_y);
        refresh_battle_picture(b);
        ahead = code_near_missile(s, owner, step);
        if (!ahead) {
            paint_sprite(b, Sprite::Grass, owner.missile_x, owner.missile_y);  // nothing may stay drawn
            owner.missile_active = 0;
            return;
        }
    }
    if (*ahead != kEmptyCell) {
        advance(s, owner, step);
        explode(b, owner_slot);
    }
}

}  // namespace cybrawl
