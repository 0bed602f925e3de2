/*
 * Turns a Replay into the bytes of a replay body and back. The format has no field tags, so each
 * write function has a read function that must visit the same fields in the same order and widths.
 * The header fields come first, then the passes: the step in the pass number, each unit's changed
 * fields, draws, effects, changed cells and two lists of texts. Both directions carry the unit
 * rows of the previous pass along, starting from default rows, so passes can only be decoded from
 * the first onward. The reader throws ReplayDamage at the first value it cannot accept.
 */
#include "replay/replay_body.h"

#include <array>
#include <cstdint>

#include "base/battle_state.h"
#include "replay/replay_bytes.h"

namespace cybrawl {

namespace {

constexpr int64_t kInt16Low = INT16_MIN;
constexpr int64_t kInt16High = INT16_MAX;

// A unit's fields in the order of their bits in a pass's change mask.
constexpr int kUnitFields = 11;
// The position in this array is the bit number in the change mask: column is bit 0, anim_frame bit
// 10. Reordering changes the file format, and read_units and unit_of rely on alive and
// laying_mines being 8 and 9.
std::array<int64_t, kUnitFields> fields_of(const ReplayUnitPass& u) {
    return {u.column, u.row, u.heading, u.damage, u.fuel, u.ammo, u.shield_up, u.score, u.alive, u.laying_mines,
            u.anim_frame};
}
// Inverse of fields_of. The casts to 16 bits lose nothing because read_units has range-checked
// each field it changed.
ReplayUnitPass unit_of(const std::array<int64_t, kUnitFields>& f) {
    auto s = [&](int i) { return static_cast<int16_t>(f[i]); };
    return {s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), f[8] != 0, f[9] != 0, s(10)};
}

void write_texts(ReplayWriter& out, std::span<const std::string> lines) {
    out.varint(lines.size());
    for (const std::string& line : lines) out.text(line);
}

std::vector<std::string> read_texts(ReplayReader& in, const char* what) {
    // Each text takes at least its length byte, so the count, and with it the allocation, is
    // bounded by the bytes left.
    std::vector<std::string> lines(in.count(1, what));
    for (std::string& line : lines) line = in.text();
    return lines;
}

// Adds to a list that holds the lines of all passes, so earlier passes' lines stay in place.
void append_texts(ReplayReader& in, const char* what, std::vector<std::string>& lines) {
    const std::size_t count = in.count(1, what);
    for (std::size_t k = 0; k < count; ++k) lines.push_back(in.text());
}

// Signed, so a coordinate left of or above the map survives: -1 is written as the single byte 1.
void write_cell(ReplayWriter& out, int column, int row) {
    out.signed_varint(column);
    out.signed_varint(row);
}

ReplayCell read_cell(ReplayReader& in) {
    const auto column = static_cast<int16_t>(in.ranged(kInt16Low, kInt16High, "a column"));
    return {column, static_cast<int16_t>(in.ranged(kInt16Low, kInt16High, "a row"))};
}

void write_header_fields(ReplayWriter& out, const Replay& r) {
    out.fixed64(r.seed);
    // Bit 0 is the tournament flag and bit 1 the cancelled flag; both set give 3, the highest
    // value read_header_fields accepts.
    out.u8(static_cast<uint8_t>((r.tournament ? 1 : 0) | (r.cancelled ? 2 : 0)));
    out.varint(static_cast<uint64_t>(r.watched_unit));
    out.text(r.background);
    out.varint(r.settings.size());
    for (const auto& [label, text] : r.settings) {
        out.text(label);
        out.text(text);
    }
    write_texts(out, r.pictures);
    out.varint(r.map_cells.size());
    for (int16_t cell : r.map_cells) out.signed_varint(cell);
    out.varint(r.units.size());
    for (const ReplayUnit& u : r.units) {
        out.varint(static_cast<uint64_t>(u.slot));
        out.text(u.ai_file);
        out.text(u.content_hash);
        out.text(u.name);
        out.text(u.author);
        out.signed_varint(u.final_score);
        out.varint(static_cast<uint64_t>(u.place));
    }
    out.text(r.summary);
}

void read_header_fields(ReplayReader& in, Replay& r) {
    r.seed = in.fixed64();
    const uint8_t flags = in.u8();
    if (flags > 3) throw ReplayDamage("its flags are unknown");
    r.tournament = (flags & 1) != 0;
    r.cancelled = (flags & 2) != 0;
    r.watched_unit = static_cast<int>(in.varint());
    if (r.watched_unit > kMaxUnits) throw ReplayDamage("the watched unit is out of range");
    r.background = in.text();
    // A setting is two texts, so it takes at least two length bytes.
    r.settings.resize(in.count(2, "settings"));
    for (auto& [label, text] : r.settings) {
        label = in.text();
        text = in.text();
    }
    r.pictures = read_texts(in, "pictures");
    // The count is written although just one value, 45 * 32 = 1440, is accepted; it is tested
    // before the cells are allocated.
    if (in.count(1, "map cells") != kMapColumns * kMapRows) throw ReplayDamage("the map is not 45 x 32 cells");
    r.map_cells.resize(kMapColumns * kMapRows);
    for (int16_t& cell : r.map_cells) cell = static_cast<int16_t>(in.ranged(kInt16Low, kInt16High, "a map cell"));
    // Seven is the least a unit can take: one byte each for the slot, the four texts' lengths, the
    // score and the place.
    r.units.resize(in.count(7, "units"));
    if (r.units.size() > kMaxUnits) throw ReplayDamage("it has more than 10 units");
    for (ReplayUnit& u : r.units) {
        u.slot = static_cast<int>(in.varint());
        if (u.slot < 1 || u.slot > kMaxUnits) throw ReplayDamage("a unit's slot is out of range");
        u.ai_file = in.text();
        u.content_hash = in.text();
        u.name = in.text();
        u.author = in.text();
        u.final_score = in.signed_varint();
        // Compared as 64 bits before narrowing, so a huge number cannot wrap into the range. Place
        // 0 is accepted.
        const uint64_t place = in.varint();
        if (place > kMaxUnits) throw ReplayDamage("a unit's place is out of range");
        u.place = static_cast<int>(place);
    }
    r.summary = in.text();
}

// Writes a mask of the fields that differ from `last`, then the differences in bit order. A unit
// going from column 10 to 11 and from fuel 100 to 98 gives mask 1 + 16 = 17 and the changes +1 and
// -2, which zigzag to 2 and 3: three bytes in all. An unchanged unit costs one zero byte. `last`
// needs a row for each unit.
void write_units(ReplayWriter& out, std::span<const ReplayUnitPass> units, std::vector<ReplayUnitPass>& last) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto now = fields_of(units[i]);
        const auto before = fields_of(last[i]);
        uint64_t mask = 0;
        for (int f = 0; f < kUnitFields; ++f)
            if (now[f] != before[f]) mask |= uint64_t{1} << f;
        out.varint(mask);
        for (int f = 0; f < kUnitFields; ++f)
            if (mask & (uint64_t{1} << f)) out.signed_varint(now[f] - before[f]);
        // The next pass is compared with this row, just as read_units builds on the row it has
        // decoded.
        last[i] = units[i];
    }
}

// Every unit's row after the pass, from the row before it and the pass's changes of it.
void read_units(ReplayReader& in, std::vector<ReplayUnitPass>& last) {
    for (std::size_t i = 0; i < last.size(); ++i) {
        auto fields = fields_of(last[i]);
        const uint64_t mask = in.varint();
        // Bits from 11 up have no field, so their changes could not be read and the rest of the
        // body would be out of step.
        if (mask >> kUnitFields) throw ReplayDamage("a unit's change mask is unknown");
        for (int f = 0; f < kUnitFields; ++f) {
            if (!(mask & (uint64_t{1} << f))) continue;
            // The change is bounded before it is added, so the 64-bit sum cannot overflow; the
            // result is tested below.
            fields[f] += in.ranged(2 * kInt16Low, 2 * kInt16High, "a unit's change");
            // Fields 8 and 9 are booleans and must end as 0 or 1: alive at 1 with a change of -1
            // gives 0, while +1 gives 2 and throws.
            const bool flag = f == 8 || f == 9;
            if (fields[f] < (flag ? 0 : kInt16Low) || fields[f] > (flag ? 1 : kInt16High))
                throw ReplayDamage("a unit's value is out of range");
        }
        last[i] = unit_of(fields);
    }
}

void write_draws(ReplayWriter& out, std::span<const ReplayDraw> draws, int version) {
    out.varint(draws.size());
    for (const ReplayDraw& d : draws) {
        out.u8(static_cast<uint8_t>(d.kind));
        // Older versions have no turn byte, and the reader then leaves the draw's turn at its
        // default.
        if (version >= kFirstVersionWithoutWalkingFrames) out.u8(d.turn);
        if (d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::ScanFlash) out.varint(static_cast<uint64_t>(d.picture));
        if (d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::WatchedSquare) write_cell(out, d.column, d.row);
        // A scan flash uses column and row for something else: the first cell and the number of
        // cells it takes from its pass's effects. Neither is negative, so both are plain varints.
        if (d.kind == ReplayDrawKind::ScanFlash) {
            out.varint(static_cast<uint64_t>(d.column));
            out.varint(static_cast<uint64_t>(d.row));
        }
    }
}

void read_draws(ReplayReader& in, std::vector<ReplayDraw>& draws, std::size_t pictures, int version) {
    const std::size_t count = in.count(1, "draws");
    // Kinds are compared by number, so a version 1 body is held to the kinds up to BlastPause.
    const auto last_kind = version >= 2 ? ReplayDrawKind::ScanFlash : ReplayDrawKind::BlastPause;
    for (std::size_t k = 0; k < count; ++k) {
        ReplayDraw& d = draws.emplace_back();
        const uint8_t kind = in.u8();
        if (kind > static_cast<uint8_t>(last_kind)) throw ReplayDamage("a draw's kind is unknown");
        d.kind = static_cast<ReplayDrawKind>(kind);
        if (version >= kFirstVersionWithoutWalkingFrames) {
            d.turn = in.u8();
            // With the missile step bit removed, the rest is a unit number. A missile step must
            // name a unit, so 0 is refused with the bit set but accepted without it; kAfterTurns
            // passes as a whole value.
            const int unit = d.turn & ~kMissileStepTurn;
            if (d.turn != kAfterTurns && (unit > kMaxUnits || ((d.turn & kMissileStepTurn) != 0 && unit == 0)))
                throw ReplayDamage("a draw's turn is out of range");
        }
        if (d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::ScanFlash) {
            const uint64_t picture = in.varint();
            if (picture >= pictures) throw ReplayDamage("a draw names a picture that is not listed");
            d.picture = static_cast<int16_t>(picture);
        }
        if (d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::WatchedSquare) {
            const ReplayCell cell = read_cell(in);
            d.column = cell.column;
            d.row = cell.row;
        }
        if (d.kind == ReplayDrawKind::ScanFlash) {
            // Just the 16-bit limit can be tested here, since the pass's effects follow its draws
            // in the body; check_scan_flashes tests the cells later.
            const uint64_t first = in.varint();
            const uint64_t count = in.varint();
            if (first > kInt16High || count > kInt16High) throw ReplayDamage("a scan flash names cells its pass does not have");
            d.column = static_cast<int16_t>(first);
            d.row = static_cast<int16_t>(count);
        }
    }
}

// A scan flash draws cells of its pass's effects, and grass over them again.
void check_scan_flashes(const Replay& r, std::size_t pass_index, bool grass_listed) {
    const ReplayPassView pass = r.pass(pass_index);
    for (const ReplayDraw& d : pass.draws) {
        if (d.kind != ReplayDrawKind::ScanFlash) continue;
        std::span<const ReplayCell> lit;
        // `lit` is not used further; the call is made for its verdict on whether the flash's cells
        // exist in this pass.
        if (!pass.scan_flash_cells(d, lit)) throw ReplayDamage("a scan flash names cells its pass does not have");
        if (!grass_listed) throw ReplayDamage("a scan flash has no grass picture to paint back");
    }
}

void write_effects(ReplayWriter& out, const ReplayPassView& pass) {
    out.varint(pass.effects.size());
    for (const ReplayEffectEntry& e : pass.effects) {
        out.u8(static_cast<uint8_t>(e.kind));
        out.varint(static_cast<uint64_t>(e.unit));
        // cells_of must yield exactly this many cells, or the reader takes the following bytes for
        // the wrong fields.
        out.varint(e.cell_count);
        for (const ReplayCell& c : pass.cells_of(e)) write_cell(out, c.column, c.row);
    }
}

void read_effects(ReplayReader& in, Replay& r) {
    // An effect takes at least three bytes: kind, unit and cell count.
    const std::size_t count = in.count(3, "effects");
    std::vector<ReplayCell> cells;
    for (std::size_t k = 0; k < count; ++k) {
        const uint8_t kind = in.u8();
        if (kind > static_cast<uint8_t>(ReplayEffectKind::Death)) throw ReplayDamage("an effect's kind is unknown");
        const uint64_t unit = in.varint();
        if (unit > kMaxUnits) throw ReplayDamage("an effect's unit is out of range");
        // The buffer is reused, but it is resized to this effect's count and each cell is
        // overwritten, so nothing of the previous effect remains.
        cells.resize(in.count(2, "cells of an effect"));
        for (ReplayCell& c : cells) c = read_cell(in);
        r.add_effect(static_cast<ReplayEffectKind>(kind), static_cast<int16_t>(unit), cells);
    }
}

}  // namespace

// The file header and write_draws both take the version from here, so the number stored matches
// the layout used.
int written_version(const Replay& r) {
    return r.format_version >= 1 && r.format_version <= kReplayFormatVersion ? r.format_version : kReplayFormatVersion;
}

std::string replay_body(const Replay& r) {
    ReplayWriter out;
    write_header_fields(out, r);
    out.varint(r.pass_count());
    // Starts from default rows as parse_replay_body does, not from units_before_start, so the
    // first pass's changes carry whatever the starting state adds.
    std::vector<ReplayUnitPass> last(r.units.size());
    ReplayUnitRows rows = r.units_before_start();  // as the passes leave them
    long long last_pass = 0;
    for (std::size_t k = 0; k < r.pass_count(); ++k) {
        const ReplayPassView p = r.pass(k);
        // Pass numbers are stored as steps: 1, 2, 5 become 1, 1, 3. They must not decrease,
        // because a negative step turns into a huge unsigned number that the reader refuses.
        out.varint(static_cast<uint64_t>(p.pass - last_pass));
        last_pass = p.pass;
        // The replay keeps changes rather than full rows, so the passes must be stepped in order,
        // before the rows are written.
        rows.step(r.unit_changes_of(k));
        write_units(out, rows.span(), last);
        write_draws(out, p.draws, written_version(r));
        write_effects(out, p);
        out.varint(p.cells.size());
        for (const ReplayCellChange& c : p.cells) {
            write_cell(out, c.column, c.row);
            out.signed_varint(c.cell);
        }
        write_texts(out, p.play_by_play);
        write_texts(out, p.trace);
    }
    return std::move(out.bytes());
}

Replay parse_replay_body(std::string_view body, int version) {
    ReplayReader in(body);
    Replay r;
    r.format_version = version;
    read_header_fields(in, r);
    // Needs the picture list, so it comes after the header; the answer holds for all passes.
    const bool grass_listed = grass_picture_of(r) >= 0;
    // Every pass holds at least a byte for its number, one for each unit and one for each of its
    // five lists (draws, effects, cells, play-by-play, trace).
    const std::size_t passes = in.count(6 + r.units.size(), "passes");
    r.pass_starts.reserve(passes);
    r.unit_changes.reserve(passes);
    std::vector<ReplayUnitPass> last(r.units.size());
    std::vector<ReplayUnitPass> before;
    long long last_pass = 0;
    for (std::size_t k = 0; k < passes; ++k) {
        const uint64_t step = in.varint();
        // Tested before the cast, which keeps the step positive and the running pass number far
        // from overflow.
        if (step > 1'000'000'000) throw ReplayDamage("a pass number is out of range");
        r.begin_pass(last_pass += static_cast<long long>(step));
        // Keeps the rows from before the pass, because read_units overwrites `last` and
        // add_unit_rows takes both.
        before = last;
        read_units(in, last);
        r.add_unit_rows(last, before);
        read_draws(in, r.draws, r.pictures.size(), version);
        read_effects(in, r);
        // Must follow both read_draws and read_effects: the flashes come from the one and their
        // cells from the other.
        check_scan_flashes(r, k, grass_listed);
        const std::size_t cells = in.count(3, "changed cells");
        for (std::size_t c = 0; c < cells; ++c) {
            const ReplayCell cell = read_cell(in);
            r.cell_changes.push_back({cell.column, cell.row, static_cast<int16_t>(in.ranged(kInt16Low, kInt16High, "a cell code"))});
        }
        append_texts(in, "play-by-play lines", r.play_by_play);
        append_texts(in, "trace lines", r.trace);
    }
    if (in.remaining() != 0) throw ReplayDamage("it has bytes after its last pass");
    return r;
}

}  // namespace cybrawl
