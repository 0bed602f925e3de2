#pragma once
#include <functional>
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

}  // namespace cybrawl
