#include "maps/battle_map_load.h"

#include <algorithm>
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
    std::string_view picture;
};

// The object codes, in the order the load tests them; "0" and "Z" are handled on their own.
constexpr CodedObject kObjects[] = {
    {'F', kFlagCell, "flag.bmp"},        {'H', kBarrierCell, "wall_h.bmp"}, {'V', kBarrierCell, "wall_v.bmp"},
    {'1', kBarrierCell, "wall_1.bmp"},   {'2', kBarrierCell, "wall_2.bmp"}, {'3', kBarrierCell, "wall_3.bmp"},
    {'4', kBarrierCell, "wall_4.bmp"},   {'5', kBarrierCell, "wall_v2.bmp"}, {'6', kBarrierCell, "wall_h2.bmp"},
    {'7', kBarrierCell, "tree.bmp"},     {'8', kBarrierCell, "brick.bmp"},   {'9', kMineCell, "mine.bmp"},
};

bool on_outer_ring(int row, int column) {
    return row == 0 || row == kMapRows - 1 || column == 0 || column == kMapColumns - 1;
}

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

MapLoadResult load_battle_map(Battle& b, const MapFileSource& source) {
    BattleState& s = b.state;

    b.port->set_picture_background("grass.bmp");
    b.port->show_screen(Screen::LoadSequence);
    b.port->set_progress(0);
    int progress = 0;
    int frame = 3;
    int step = 1;

    // The built-in map never changes: it is read once per run.
    static const MapText builtin_map = read_map_text(kBuiltinDefaultMap);
    const MapText* chosen = &builtin_map;
    MapFile kept_file;  // a map the caller read once for many battles (a ladder)
    if (!b.settings.map_file.empty()) {
        const std::string* kept = b.kept_files ? b.kept_files->map(b.settings.map_file) : nullptr;
        if (kept) kept_file = MapFile{true, read_map_text(*kept), {}};
        const MapFile& file = kept ? kept_file : source(resolve_path(b.working_folder, b.settings.map_file));
        if (!file.ok) {
            // Nothing was drawn or placed; the compile step counts on from here.
            s.load_progress = 0;
            return abandon_load(b, MapLoadStatus::Unreadable, file.error);
        }
        chosen = &file.map;
    }
    const MapText& map = *chosen;

    // Never more draws than there are start-order slots, whatever the caller left in the count.
    const int n = std::clamp<int>(s.battle_list_count, 0, kMaxUnits);
    s.next_start_slot = 1;
    s.start_order.fill(0);
    for (int filled = 0; filled < n;) {
        int16_t candidate = static_cast<int16_t>(b.rng.draw_1_to(n));
        if (std::find(s.start_order.begin() + 1, s.start_order.begin() + 1 + filled, candidate) ==
            s.start_order.begin() + 1 + filled)
            s.start_order[++filled] = candidate;
    }

    const bool first_slot_used = !s.unit(1).unit_ai_file.empty();
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            const double x = static_cast<double>(s.cell_w) * column;
            const double y = static_cast<double>(s.cell_h) * row;
            b.port->set_progress(++progress);
            paint_sprite(b, "grass.bmp", x, y);
            const int16_t heading = static_cast<int16_t>(b.rng.draw_1_to(4));
            const char c = map.cell(row, column);

            if (c == '0') {
                const bool ring = on_outer_ring(row, column);
                s.battle_grid.at(column, row) = ring ? kBarrierCell : kEmptyCell;
                paint_sprite(b, ring ? "brick.bmp" : "grass.bmp", x, y);
            }
            if (s.next_start_slot <= n && first_slot_used && c == 'Z') {
                Unit& u = s.unit(s.start_order[s.next_start_slot]);
                u.pos_x = static_cast<int16_t>(s.cell_w * column);
                u.pos_y = static_cast<int16_t>(s.cell_h * row);
                u.heading = heading;
                paint_sprite(b, "start.bmp", x, y);
                ++s.next_start_slot;
            }
            for (const CodedObject& object : kObjects) {
                if (c != object.code) continue;
                s.battle_grid.at(column, row) = object.grid_value;
                paint_sprite(b, object.picture, x, y);
            }
            // A start cell or a character outside the code table keeps its grid value.

            if (++step == 15) {
                ++frame;
                step = 1;
                if (frame == 13) frame = 1;
            }
            b.port->show_load_animation(kAnimationFrames[frame]);
            b.port->yield();
        }
    }

    s.load_progress = static_cast<int16_t>(progress);
    b.port->refresh_battle_picture();

    // The same starting value and weights as the map editor's writer; no checksum line counts as 0.
    if (!checksum_holds(map)) return abandon_load(b, MapLoadStatus::CheckFailed, messages::kChecksumFailure);
    return {};
}

}  // namespace cybrawl
