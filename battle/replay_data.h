// A battle as it was seen, pass by pass: enough to draw every pass and show every text without
// the engine. Filled by the recorder (battle/replay_recorder.h), kept in .replay files by the
// replay floor. Never holds program text: a unit is named by its AI file and that file's hash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/battle_state.h"
#include "base/sprites.h"

namespace cybrawl {

// Bumped whenever the layout of a replay file changes (docs/replay-format.md).
// 2: a scan's flash may be kept as one draw (ReplayDrawKind::ScanFlash).
// 3: every draw tells whose turn drew it, and the walking frames are left out (the units' rows
//    have them), to be placed again by append_picture_draws.
constexpr int kReplayFormatVersion = 3;
constexpr int kFirstVersionWithoutWalkingFrames = 3;

// One unit of the battle list, as it was when the battle started.
struct ReplayUnit {
    int slot = 0;              // 1..10
    std::string ai_file;       // as the battle list named it
    std::string content_hash;  // content_hash() of the file's bytes: 16 hex digits
    std::string name;          // as the program named itself (set by the end of the battle)
    std::string author;
    long long final_score = 0;  // as the results give it, once the battle has ended
    int place = 0;              // 1 = first (equal scores share a place); 0 = no results

    bool operator==(const ReplayUnit&) const = default;
};

// One unit at the end of a pass. Positions are map cells (column 0..44, row 0..31).
struct ReplayUnitPass {
    int16_t column = 0;
    int16_t row = 0;
    int16_t heading = 0;  // 1..4: north, east, south, west
    int16_t damage = 0;
    int16_t fuel = 0;
    int16_t ammo = 0;
    int16_t shield_up = 0;
    int16_t score = 0;       // the running score; the final scores are in the summary
    bool alive = false;
    bool laying_mines = false;
    int16_t anim_frame = 0;  // 0 or 1: which walking frame shows next

    bool operator==(const ReplayUnitPass&) const = default;
};

// The row a unit is expected to have a pass after `row`: a living unit's walking frame turns over,
// as it does at the end of each of its turns, and nothing else changes.
constexpr ReplayUnitPass expected_after_pass(ReplayUnitPass row) {
    if (row.alive) row.anim_frame = next_walking_frame(row.anim_frame);
    return row;
}

// A unit's row from a pass where it was not the expected one (expected_after_pass of the row
// before). A replay keeps only those (most passes most units only take a step of their walk, or
// lie dead), and every unit's row every kUnitKeyframeSpacing passes, so the rows of any pass are
// found without walking from the start.
struct ReplayUnitChange {
    ReplayUnitPass row;
    int16_t unit = 0;  // index into Replay::units

    bool operator==(const ReplayUnitChange&) const = default;
};

constexpr std::size_t kUnitKeyframeSpacing = 64;
constexpr std::size_t kMaxReplayUnits = kMaxUnits;

// The rows of a replay's units at one pass, in the order of Replay::units, held by value.
struct ReplayUnitRows {
    std::array<ReplayUnitPass, kMaxReplayUnits> rows{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const ReplayUnitPass& operator[](std::size_t i) const { return rows[i]; }
    const ReplayUnitPass* begin() const { return rows.data(); }
    const ReplayUnitPass* end() const { return rows.data() + count; }
    std::span<const ReplayUnitPass> span() const { return {rows.data(), count}; }
    // The rows a pass ends with, from those the pass before ended with and the pass's changes.
    void step(std::span<const ReplayUnitChange> changes) {
        for (std::size_t k = 0; k < count; ++k) rows[k] = expected_after_pass(rows[k]);
        for (const ReplayUnitChange& change : changes) rows[static_cast<std::size_t>(change.unit)] = change.row;
    }
};

// What the battle picture was asked to do during a pass, in order. Replaying the draws of passes
// 0..n onto the background gives the picture a live battle shows at the end of pass n; a pause
// marks where the live picture held for a moment (a scan flash, a blast) before drawing on.
enum class ReplayDrawKind : uint8_t {
    Sprite = 0,         // `picture` (an index into Replay::pictures) stretched over one cell
    WatchedSquare = 1,  // the watched unit's marker: the middle third of the cell
    ScanFlashPause = 2,
    BlastPause = 3,
    // A scan's flash in one draw, as the scan's own effect cells tell where: `picture` on each of
    // `row` cells of the pass's effect cells (all its effects' cells in order) from the `column`th,
    // then a ScanFlashPause, then grass on the same cells. append_picture_draws gives it draw by
    // draw.
    ScanFlash = 4,
};

struct ReplayDraw {
    ReplayDrawKind kind = ReplayDrawKind::Sprite;
    int16_t picture = 0;  // Sprite and ScanFlash
    int16_t column = 0;   // Sprite and WatchedSquare; ScanFlash: its first cell
    int16_t row = 0;      // ScanFlash: its number of cells
    // Whose part of the pass drew it, as BattleState::drawing_turn was (version 3 on; 0 before).
    uint8_t turn = 0;

    bool operator==(const ReplayDraw&) const = default;
};

// What happened in a pass, told by kind for markers, lists and pages that do not draw sprites.
enum class ReplayEffectKind : uint8_t {
    Shot = 0,        // a close-range shot: cells of its muzzle flash, then the target
    Missile = 1,     // a missile's path this pass
    MissileHit = 2,  // a missile's blast: its cells
    Blast = 3,       // any other explosion (a mine, a flag, an energy discharge, a shot's hit)
    ScanFlash = 4,   // cells a scan lit
    MineLaid = 5,
    FlagTaken = 6,
    Death = 7,
};

struct ReplayCell {
    int16_t column = 0;
    int16_t row = 0;
    bool operator==(const ReplayCell&) const = default;
};

// An effect given whole, with its cells: what the recorder notes and what a pass is built from.
struct ReplayEffect {
    ReplayEffectKind kind = ReplayEffectKind::Blast;
    int16_t unit = 0;  // the slot whose turn it was (the dead unit for Death); 0 = none
    std::vector<ReplayCell> cells;

    bool operator==(const ReplayEffect&) const = default;
};

// An effect as a replay keeps it: its cells are the replay's effect_cells from first_cell on.
struct ReplayEffectEntry {
    ReplayEffectKind kind = ReplayEffectKind::Blast;
    int16_t unit = 0;
    uint32_t first_cell = 0;
    uint32_t cell_count = 0;

    bool operator==(const ReplayEffectEntry&) const = default;
};

// A map cell whose code changed during a pass, with its code at the end of the pass.
struct ReplayCellChange {
    int16_t column = 0;
    int16_t row = 0;
    int16_t cell = 0;  // CellCode: 0 empty, 1..10 a unit, 20 barrier, 30 flag, 40 mine

    bool operator==(const ReplayCellChange&) const = default;
};

// A pass given whole: how readers and tests build a replay a pass at a time (Replay::add_pass).
struct ReplayPass {
    long long pass = 0;  // 0 = the start (map drawn, units placed), then 1, 2, ...
    std::vector<ReplayUnitPass> units;  // one per slot of the battle list, slot order
    std::vector<ReplayDraw> draws;
    std::vector<ReplayEffect> effects;
    std::vector<ReplayCellChange> cells;
    // Lines as they were added during the pass, without their CR LF. The play-by-play of all passes
    // makes up the summary's play-by-play; the last pass also holds its closing lines.
    std::vector<std::string> play_by_play;
    std::vector<std::string> trace;  // the watched unit's Debug Watch lines

    bool operator==(const ReplayPass&) const = default;
};

struct Replay;

// One pass of a replay as views into the replay's lists: valid while the replay is not changed.
// The units' rows are not among them: Replay::units_at gives those.
struct ReplayPassView {
    std::size_t index = 0;  // among the replay's passes
    long long pass = 0;
    std::span<const ReplayDraw> draws;
    std::span<const ReplayEffectEntry> effects;
    std::span<const ReplayCellChange> cells;
    std::span<const std::string> play_by_play;
    std::span<const std::string> trace;
    std::span<const ReplayCell> effect_cells;  // all the replay's, for cells_of

    std::span<const ReplayCell> cells_of(const ReplayEffectEntry& effect) const {
        return effect_cells.subspan(effect.first_cell, effect.cell_count);
    }
    // The cells of all the pass's effects, in order: where a ScanFlash draw finds its cells.
    std::span<const ReplayCell> pass_effect_cells() const {
        if (effects.empty()) return {};
        const uint32_t first = effects.front().first_cell;
        return effect_cells.subspan(first, effects.back().first_cell + effects.back().cell_count - first);
    }
    // The cells a ScanFlash draw of the pass lights, or false when the pass has no such cells.
    bool scan_flash_cells(const ReplayDraw& flash, std::span<const ReplayCell>& lit) const;
};

// The index of the grass picture a ScanFlash draw paints back, or -1 when the replay lists none.
int16_t grass_picture_of(const Replay& replay);

// The draws of `pass` one by one, as the battle asked its picture for them: a ScanFlash draw
// comes out as its paints, its pause and the grass painted back (appended to `out`), and from
// version 3 on each unit's walking frame comes back where its turn's draws end. A ScanFlash
// whose cells are not the pass's, or in a replay without the grass picture, draws nothing.
void append_picture_draws(const Replay& replay, const ReplayPassView& pass, std::vector<ReplayDraw>& out);

// The sprites of the walking frames, which a recorder lists among a replay's pictures at the
// start (a replay without one draws no unit showing it).
constexpr std::array<Sprite, 8> kWalkingFrames = {Sprite::MekN, Sprite::MekE, Sprite::MekS, Sprite::MekW,
                                                  Sprite::MekN2, Sprite::MekE2, Sprite::MekS2, Sprite::MekW2};

// Where a pass's part of each of the replay's lists begins; it ends where the next pass's begins.
struct ReplayPassStart {
    long long pass = 0;
    uint32_t unit_changes = 0;
    uint32_t draws = 0;
    uint32_t effects = 0;
    uint32_t cells = 0;
    uint32_t play_by_play = 0;
    uint32_t trace = 0;

    bool operator==(const ReplayPassStart&) const = default;
};

struct Replay {
    // The passes, pass 0 (the start) first, kept as one list per part rather than a list per pass:
    // the recorder appends to them as the battle plays without allocating for every pass. First
    // and side by side: a recorder reaches them all every pass.
    std::vector<ReplayPassStart> pass_starts;
    std::vector<ReplayDraw> draws;
    std::vector<ReplayEffectEntry> effects;
    std::vector<ReplayCell> effect_cells;
    std::vector<ReplayUnitChange> unit_changes;
    std::vector<ReplayCellChange> cell_changes;
    std::vector<std::string> play_by_play;
    std::vector<std::string> trace;
    // Every unit's row at passes 0, kUnitKeyframeSpacing, 2 kUnitKeyframeSpacing, ... (by index):
    // units.size() rows each.
    std::vector<ReplayUnitPass> unit_keyframes;

    int format_version = kReplayFormatVersion;
    // The map's cell codes at the start (pass 0, units placed), row by row: kMapColumns x kMapRows.
    std::vector<int16_t> map_cells;
    std::string background;             // the picture the battle picture is filled with
    std::vector<std::string> pictures;  // names the draws refer to ("grass.bmp", "mek_n.bmp", ...)
    // The settings as the setup screen held them: (label, text), e.g. ("Starting Ammo", "30").
    std::vector<std::pair<std::string, std::string>> settings;
    uint64_t seed = 0;
    bool tournament = false;  // played as a tournament battle (friends scan as enemies)
    int watched_unit = 0;     // slot named in the debug unit box; 0 = none
    std::vector<ReplayUnit> units;
    std::string summary;             // the summary text, byte for byte
    bool cancelled = false;          // stopped before it was decided (Esc, Cancel, a pass limit)

    bool operator==(const Replay&) const = default;

    std::size_t pass_count() const { return pass_starts.size(); }
    bool empty() const { return pass_starts.empty(); }
    ReplayPassView pass(std::size_t index) const;
    // Every unit's row at the end of pass `index`, and before pass 0 (all ReplayUnitPass{}).
    ReplayUnitRows units_at(std::size_t index) const;
    ReplayUnitRows units_before_start() const;
    // The rows of pass `index` that are not the expected ones; ReplayUnitRows::step with them, pass
    // after pass from units_before_start(), gives every pass's rows.
    std::span<const ReplayUnitChange> unit_changes_of(std::size_t index) const;
    long long last_pass() const { return pass_starts.empty() ? 0 : pass_starts.back().pass; }

    // A new last pass: what is appended to the lists next belongs to it (its units too). Inline:
    // a recorder begins one for every pass of a battle.
    void begin_pass(long long number) {
        pass_starts.push_back({number, static_cast<uint32_t>(unit_changes.size()), static_cast<uint32_t>(draws.size()),
                               static_cast<uint32_t>(effects.size()), static_cast<uint32_t>(cell_changes.size()),
                               static_cast<uint32_t>(play_by_play.size()), static_cast<uint32_t>(trace.size())});
    }
    // The last pass's units' rows, `now`, given whole, against the rows the pass before ended
    // with, `before`: the unexpected ones are kept, and all of them where a keyframe falls.
    void add_unit_rows(std::span<const ReplayUnitPass> now, std::span<const ReplayUnitPass> before);
    // Whether the last pass's rows are to be kept whole as a keyframe once it has them all.
    bool keyframe_due() const { return (pass_starts.size() - 1) % kUnitKeyframeSpacing == 0; }
    // An effect of the last pass; its cells go to effect_cells.
    void add_effect(ReplayEffectKind kind, int16_t unit, std::span<const ReplayCell> cells);
    void add_pass(const ReplayPass& whole);
    // Pass `index` as a whole, copied out of the lists.
    ReplayPass whole_pass(std::size_t index) const;
    void clear_passes();
    // Trades pass lists (and their memory) with `other`; nothing else of either changes.
    void swap_passes(Replay& other);
};

}  // namespace cybrawl
