// Scenario files (*.scn): a whole battle setup under a title, one "key=value" line each. The
// window's "Create Scenario", its scenario list and the command line's --scenario all read and
// write them through here, so a scenario plays the same battle wherever it is opened.
//
// Reading is deliberately literal: a key counts wherever it stands in a line, in any letter case,
// and its value is cut at the key's fixed position, so "xmap=a" gives "=a" as the map.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/battle_state.h"

namespace cybrawl {

// The setup "Create Scenario" saves: the texts of the setup screen's boxes and the battle list.
struct ScenarioSetup {
    std::string title;
    std::string map_file;
    std::string max_damage;
    std::string starting_fuel;
    std::array<std::string, kMaxUnits> battle_list;
    std::string starting_ammo;
};

// The bytes of the file: title, map, damage, fuel, one unit line per non-blank battle-list
// position, ammo; CR LF line ends. Every value but the ammo text is trimmed.
std::string scenario_file_text(const ScenarioSetup& setup);

// The file name "Create Scenario" writes for a typed name: ".scn" is appended unless the name
// already holds ".scn" anywhere, in any letter case.
std::string scenario_file_name(std::string_view typed);

// What loading a scenario sets. A value is present only when the file has its line; the battle
// list is always replaced (by at most ten units, further unit lines are ignored).
struct Scenario {
    std::optional<std::string> map_file;
    std::optional<std::string> starting_ammo;
    std::optional<std::string> max_damage;
    std::optional<std::string> starting_fuel;
    std::vector<std::string> units;
};
Scenario read_scenario_text(std::string_view bytes);

// The list entries a file contributes: the text after "title=" of each line holding that key,
// untrimmed, in file order; and whether the file has any line at all.
struct ScenarioTitles {
    std::vector<std::string> titles;
    bool has_lines = false;
};
ScenarioTitles read_scenario_titles(std::string_view bytes);

// The setup screen's scenario list. Entry i opens the i-th listed file, whatever file gave its
// title, so a file without a title line shifts the entries after it onto earlier files.
constexpr int kMaxScenarioFiles = 501;
struct ScenarioList {
    std::vector<std::string> titles;
    std::vector<std::string> paths;  // by listing position; "" for a file without lines
};
// Reads the next listed file and adds its titles and path (at most kMaxScenarioFiles files
// count; later ones are ignored). A file that cannot be read adds no entry.
void add_listed_scenario(ScenarioList& list, const std::string& path);
// The file behind entry `index`, or "" when there is none.
std::string scenario_path_of_entry(const ScenarioList& list, int index);

// Reading a file from disk; `error` names the file and the reason.
struct ScenarioFile {
    bool ok = false;
    Scenario scenario;
    std::string error;
};
ScenarioFile read_scenario_file(const std::string& path);

// Writes the file atomically; returns "" or an error naming the file and the reason.
std::string save_scenario_file(const std::string& path, const ScenarioSetup& setup);

}  // namespace cybrawl
