/*
 * Turns option text and folder contents into what a battle needs: a number, a map, a replay
 * folder, and the lines that explain a failed load. The setup-screen map choice falls back on the
 * default map, which leaves the settings untouched when the folder has none. Nothing is printed
 * here; problems go back to the caller to report.
 */
#include "cli/cli_options.h"

#include <filesystem>
#include <utility>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/battle_start.h"
#include "maps/map_file.h"

namespace cybrawl::cli {

bool parse_whole_number(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so the value never wraps. After 1844674407370955161 a digit 5
        // still fits, but for 6 the limit is 1844674407370955160 and the text is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

void use_setup_screen_map(BattleSettings& settings, const std::string& folder) {
    namespace fs = std::filesystem;
    std::string first;
    std::error_code ec;
    // A folder that cannot be opened sets ec, which skips the loop and leads to the default map.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        const std::string name = it->path().filename().string();
        // The setup screen lists neither hidden files nor folders.
        const bool is_map = name.size() > 4 && name[0] != '.' &&
                            iequals_ascii(std::string_view(name).substr(name.size() - 4), ".map");
        if (!is_map || !it->is_regular_file(ignored)) continue;
        const std::string lower = to_lower_ascii(name), first_lower = to_lower_ascii(first);
        // Folder order is unspecified, so ties need a rule: "A.map" and "a.map" match without
        // case, and byte order then picks "A.map".
        if (first.empty() || lower < first_lower || (lower == first_lower && name < first)) first = name;
    }
    if (first.empty()) use_default_map(settings, folder);
    else settings.map_file = first;
}

void use_default_map(BattleSettings& settings, const std::string& folder) {
    if (std::string name = folder_default_map(folder); !name.empty()) settings.map_file = std::move(name);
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
