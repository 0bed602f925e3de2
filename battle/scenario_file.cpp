#include "battle/scenario_file.h"

#include "base/file_paths.h"
#include "base/numbers.h"
#include "base/text_lines.h"

namespace cybrawl {

namespace {

// Keys as written, and where each key's value begins when the key starts the line.
struct Key {
    std::string_view name;
    size_t value_start;
};
constexpr Key kTitle{"title=", 6};
constexpr Key kMap{"map=", 4};
constexpr Key kDamage{"damage=", 7};
constexpr Key kFuel{"fuel=", 5};
constexpr Key kUnit{"unit=", 5};
constexpr Key kAmmo{"ammo=", 5};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kExtension = ".scn";
// A setup of ten units takes a few hundred bytes; anything far larger is not a scenario.
constexpr size_t kMaxScenarioBytes = 64 * 1024;

bool holds_key(std::string_view lowered_line, const Key& key) { return contains(lowered_line, key.name); }

std::string_view from(std::string_view line, size_t start) {
    return start < line.size() ? line.substr(start) : std::string_view();
}

std::string value_of(std::string_view line, const Key& key) {
    return std::string(trim_spaces(from(line, key.value_start)));
}

void append_line(std::string& out, const Key& key, std::string_view value) {
    out.append(key.name);
    out.append(value);
    out.append(kLineEnd);
}

// The size is checked on the open file by the reader itself, so nothing can grow it in between.
FileContent read_scenario_bytes(const std::string& path) { return read_file(path, kMaxScenarioBytes); }

}  // namespace

std::string scenario_file_text(const ScenarioSetup& setup) {
    std::string out;
    append_line(out, kTitle, trim_spaces(setup.title));
    append_line(out, kMap, trim_spaces(setup.map_file));
    append_line(out, kDamage, trim_spaces(setup.max_damage));
    append_line(out, kFuel, trim_spaces(setup.starting_fuel));
    // Blank positions are left out, as the battle start skips them.
    for (const std::string& entry : setup.battle_list)
        if (!trim_spaces(entry).empty()) append_line(out, kUnit, entry);
    append_line(out, kAmmo, setup.starting_ammo);
    return out;
}

std::string scenario_file_name(std::string_view typed) {
    std::string name(typed);
    if (!contains(to_lower_ascii(name), kExtension)) name.append(kExtension);
    return name;
}

Scenario read_scenario_text(std::string_view bytes) {
    Scenario scenario;
    // A line may hold several keys; each acts, with its value cut at its own position.
    for_each_line(bytes, [&](std::string_view line) {
        const std::string lowered = to_lower_ascii(line);
        if (holds_key(lowered, kMap)) scenario.map_file = value_of(line, kMap);
        if (holds_key(lowered, kUnit) && scenario.units.size() < static_cast<size_t>(kMaxUnits))
            scenario.units.push_back(value_of(line, kUnit));
        if (holds_key(lowered, kAmmo)) scenario.starting_ammo = value_of(line, kAmmo);
        if (holds_key(lowered, kDamage)) scenario.max_damage = value_of(line, kDamage);
        if (holds_key(lowered, kFuel)) scenario.starting_fuel = value_of(line, kFuel);
    });
    return scenario;
}

ScenarioTitles read_scenario_titles(std::string_view bytes) {
    ScenarioTitles result;
    for_each_line(bytes, [&](std::string_view line) {
        result.has_lines = true;
        if (holds_key(to_lower_ascii(line), kTitle)) result.titles.emplace_back(from(line, kTitle.value_start));
    });
    return result;
}

void add_listed_scenario(ScenarioList& list, const std::string& path) {
    if (list.paths.size() >= static_cast<size_t>(kMaxScenarioFiles)) return;
    // A file that cannot be read lists like an empty one: no entry, no path.
    FileContent file = read_scenario_bytes(path);
    ScenarioTitles found = read_scenario_titles(file.bytes);
    for (std::string& title : found.titles) list.titles.push_back(std::move(title));
    list.paths.push_back(found.has_lines ? path : std::string());
}

std::string scenario_path_of_entry(const ScenarioList& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.paths.size()) return {};
    return list.paths[static_cast<size_t>(index)];
}

ScenarioFile read_scenario_file(const std::string& path) {
    ScenarioFile result;
    FileContent file = read_scenario_bytes(path);
    if (!file.ok) {
        result.error = file.error;
        return result;
    }
    result.scenario = read_scenario_text(file.bytes);
    result.ok = true;
    return result;
}

std::string save_scenario_file(const std::string& path, const ScenarioSetup& setup) {
    return write_file_atomically(path, scenario_file_text(setup));
}

}  // namespace cybrawl
