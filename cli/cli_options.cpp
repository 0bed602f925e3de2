#include "cli/cli_options.h"

#include <filesystem>
#include <utility>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/battle_start.h"

namespace cybrawl::cli {

namespace {

constexpr size_t kMaxDamageCharacters = 2;

std::string check_number_setting(const char* label, const std::string& text) {
    if (numeric_prefix(text) == 0) return std::string(label) + " must be a non-zero number, got '" + text + "'";
    if (!setting_value(text)) return std::string(label) + " is outside -32768..32767: '" + text + "'";
    return {};
}

}  // namespace

bool parse_whole_number(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

std::string check_number_settings(const BattleSettings& settings) {
    for (auto [label, text] : {std::pair{"Starting Ammo", &settings.starting_ammo},
                               std::pair{"Maximum Damage", &settings.max_damage},
                               std::pair{"Starting Fuel", &settings.starting_fuel}}) {
        std::string problem = check_number_setting(label, *text);
        if (!problem.empty()) return problem;
    }
    if (settings.max_damage.size() > kMaxDamageCharacters)
        return "Maximum Damage holds at most 2 characters, got '" + settings.max_damage + "'";
    return {};
}

void use_default_map(BattleSettings& settings, const std::string& folder) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(resolve_path(folder, "default.dat"), ignored)) settings.map_file = "default.dat";
}

std::string make_replay_folder(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return "Cannot make the replay folder " + folder;
    return {};
}

std::vector<std::string> load_failure_lines(const BattleOutcome& outcome) {
    std::vector<std::string> lines;
    if (outcome.result == BattleResult::MapCheckFailed) {
        lines.push_back(outcome.file + ": " + outcome.message);
    } else if (!outcome.message.empty()) {
        lines.push_back(outcome.message);
    }
    if (!outcome.program_message.empty() && outcome.result != BattleResult::ProgramFailed)
        lines.push_back(outcome.program_message);
    return lines;
}

}  // namespace cybrawl::cli
