#pragma once
#include <functional>
#include <optional>
#include <string>
#include "base/battle.h"
#include "maps/map_file.h"
namespace cybrawl {

enum class MapLoadStatus {
    Loaded,
    Unreadable,   // the map file is missing or cannot be read
    CheckFailed,  // the map was read and drawn but fails its checksum
};

struct MapLoadResult {
    MapLoadStatus status = MapLoadStatus::Loaded;
    std::string message;  // what the message box showed; "" when loaded
};

// Reads settings.map_file (empty = the built-in default map), builds the grid, draws the map, hands
// out start cells, checks the checksum. A map that fails its check or cannot be read shows the
// message, clears battle_running and returns to the setup screen.
MapLoadResult load_battle_map(Battle& b);

// Where the map load gets a read map file by its path: read_map_file, or a cache that keeps files
// between battles.
using MapFileSource = std::function<const MapFile&(const std::string& path)>;
MapLoadResult load_battle_map(Battle& b, const MapFileSource& source);

// The same load in steps, for a caller that paces the cells itself: begin_map_load, then
// load_map_cell until it says no cell is left, then finish_map_load. The file the source hands
// out must outlive the load.
struct MapLoadSteps {
    MapLoadSteps() = default;
    MapLoadSteps(const MapLoadSteps&) = delete;  // `map` may point into `kept_file`
    MapLoadSteps& operator=(const MapLoadSteps&) = delete;

    const MapText* map = nullptr;
    MapFile kept_file;  // a map the caller read once for many battles (a ladder)
    int units = 0;      // start cells to hand out
    bool first_slot_used = false;
    int next_cell = 0;  // row by row
    int progress = 0;
    int frame = 3;  // of the load animation
    int frame_step = 1;
};
// Shows the load screen, reads the map and draws the start order. Returns the result when the
// load ends here (the map cannot be read); nothing when its cells follow.
std::optional<MapLoadResult> begin_map_load(Battle& b, MapLoadSteps& load, const MapFileSource& source);
// Lays the next cell: its picture, grid value and any start cell. Returns whether cells remain.
bool load_map_cell(Battle& b, MapLoadSteps& load);
// After the last cell: shows the drawn map and checks the checksum.
MapLoadResult finish_map_load(Battle& b, const MapLoadSteps& load);

}  // namespace cybrawl
