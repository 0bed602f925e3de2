#include "maps/battle_map_load.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "base/battle_display.h"
#include "base/file_paths.h"
#include "base/game_messages.h"
#include "maps/map_file.h"

namespace cybrawl {

extern const std::string_view kBuiltinDefaultMap;

namespace {

// Animation box pictures by frame counter 1..12; index 0 is unused.
constexpr std::string_view kAnimationFrames[] = {
    "",          "mekmov1.bmp", "mekmov2.bmp", "mekmov7.bmp", "mekmov3.bmp", "mekmov8.bmp", "mekmov4.bmp",
    "mekmov5.bmp", "mekmov9.bmp", "mekmov0.bmp", "mekmov6.bmp", "mekmov12.bmp", "mekmov11.bmp",
};

struct CodedObject {
    char code;
    int16_t grid_value;
    Sprite picture;
};

// The object codes, one object each; "0" and "Z" are handled on their own.
constexpr CodedObject kObjects[] = {
    {'F', kFlagCell, Sprite::Flag},        {'H', kBarrierCell, Sprite::WallH}, {'V', kBarrierCell, Sprite::WallV},
    {'1', kBarrierCell, Sprite::Wall1},   {'2', kBarrierCell, Sprite::Wall2}, {'3', kBarrierCell, Sprite::Wall3},
    {'4', kBarrierCell, Sprite::Wall4},   {'5', kBarrierCell, Sprite::WallV2}, {'6', kBarrierCell, Sprite::WallH2},
    {'7', kBarrierCell, Sprite::Tree},     {'8', kBarrierCell, Sprite::Brick},   {'9', kMineCell, Sprite::Mine},
};

// Index into kObjects by code character, -1 for a character that is no object (every cell of
// every battle asks).
constexpr std::array<int8_t, 256> kObjectIndex = [] {
    std::array<int8_t, 256> index{};
    index.fill(-1);
    for (size_t k = 0; k < std::size(kObjects); ++k) {
        int8_t& entry = index[static_cast<unsigned char>(kObjects[k].code)];
        if (entry >= 0) throw "a code names two objects";  // stops the compile
        entry = static_cast<int8_t>(k);
    }
    return index;
}();

MapLoadResult abandon_load(Battle& b, MapLoadStatus status, std::string_view message) {
    b.port->message_box(message);
    b.state.battle_running = 0;
    b.port->show_screen(Screen::Setup);
    return {status, std::string(message)};
}

}  // namespace

MapLoadResult load_battle_map(Battle& b) {
    MapFile latest;
    return load_battle_map(b, [&latest](const std::string& path) -> const MapFile& {
        latest = read_map_file(path);
        return latest;
    });
}

namespace {

// The start order: the battle-list positions 1..n in the order the start cells take them.
void draw_start_order(Battle& b, int n) {
    BattleState& s = b.state;
    s.next_start_slot = 1;
    s.start_order.fill(0);
    for (int filled = 0; filled < n;) {
        int16_t candidate = static_cast<int16_t>(b.rng.draw_1_to(n));
        if (std::find(s.start_order.begin() + 1, s.start_order.begin() + 1 + filled, candidate) ==
            s.start_order.begin() + 1 + filled)
            s.start_order[++filled] = candidate;
    }
}

void advance_animation(Battle& b, MapLoadSteps& load) {
    if (++load.frame_step == 15) {
        ++load.frame;
        load.frame_step = 1;
        if (load.frame == 13) load.frame = 1;
    }
    b.port->show_load_animation(kAnimationFrames[load.frame]);
}

}  // namespace

std::optional<MapLoadResult> begin_map_load(Battle& b, MapLoadSteps& load, const MapFileSource& source) {
    BattleState& s = b.state;
    set_picture_background(b, "grass.bmp");
    b.port->show_screen(Screen::LoadSequence);
    b.port->set_progress(0);

    // The built-in map never changes: it is read once per run.
    static const MapText builtin_map = read_map_text(kBuiltinDefaultMap);
    load.map = &builtin_map;
    if (!b.settings.map_file.empty()) {
        const std::string* kept = b.kept_files ? b.kept_files->map(b.settings.map_file) : nullptr;
        if (kept) load.kept_file = MapFile{true, read_map_text(*kept), {}};
        const MapFile& file = kept ? load.kept_file : source(resolve_path(b.working_folder, b.settings.map_file));
        if (!file.ok) {
            // Nothing was drawn or placed; the compile step counts on from here.
            s.load_progress = 0;
            return abandon_load(b, MapLoadStatus::Unreadable, file.error);
        }
        load.map = &file.map;
    }

    // Never more draws than there are start-order slots, whatever the caller left in the count.
    load.units = std::clamp<int>(s.battle_list_count, 0, kMaxUnits);
    draw_start_order(b, load.units);
    load.first_slot_used = !s.unit(1).unit_ai_file.empty();
    return std::nullopt;
}

bool load_map_cell(Battle& b, MapLoadSteps& load) {
    BattleState& s = b.state;
    const int row = load.next_cell / kMapColumns;
    const int column = load.next_cell % kMapColumns;
    const int x = s.cell_w * column;
    const int y = s.cell_h * row;
    b.port->set_progress(++load.progress);
    paint_sprite(b, Sprite::Grass, x, y);
    const int16_t heading = static_cast<int16_t>(b.rng.draw_1_to(4));
    const char c = load.map->cell(row, column);

    if (c == '0') {
        const bool ring = on_outer_ring(row, column);
        s.battle_grid.set(column, row, ring ? kBarrierCell : kEmptyCell);
        paint_sprite(b, ring ? kRingSprite : Sprite::Grass, x, y);
    }
    if (s.next_start_slot <= load.units && load.first_slot_used && c == 'Z') {
        Unit& u = s.unit(s.start_order[s.next_start_slot]);
        u.pos_x = static_cast<int16_t>(s.cell_w * column);
        u.pos_y = static_cast<int16_t>(s.cell_h * row);
        u.heading = heading;
        paint_sprite(b, Sprite::Start, x, y);
        ++s.next_start_slot;
    }
    if (const int k = kObjectIndex[static_cast<unsigned char>(c)]; k >= 0) {
        s.battle_grid.set(column, row, kObjects[k].grid_value);
        paint_sprite(b, kObjects[k].picture, x, y);
    }
    // A start cell or a character outside the code table keeps its grid value.

    advance_animation(b, load);
    return ++load.next_cell < kMapRows * kMapColumns;
}

MapLoadResult finish_map_load(Battle& b, const MapLoadSteps& load) {
    b.state.load_progress = static_cast<int16_t>(load.progress);
    b.port->refresh_battle_picture();

    // The same starting value and weights as the map editor's writer; no checksum line counts as 0.
    if (!checksum_holds(*load.map)) return abandon_load(b, MapLoadStatus::CheckFailed, messages::kChecksumFailure);
    return {};
}

MapLoadResult load_battle_map(Battle& b, const MapFileSource& source) {
    MapLoadSteps load;
    if (std::optional<MapLoadResult> ended = begin_map_load(b, load, source)) return *ended;
    for (bool more = true; more;) {
        more = load_map_cell(b, load);
        b.port->yield();
    }
    return finish_map_load(b, load);
}

}  // namespace cybrawl
