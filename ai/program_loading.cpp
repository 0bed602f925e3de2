#include "ai/program_loading.h"

#include "ai/ai_file.h"
#include "base/file_paths.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

// Program lines cleared before each load; entries above stay from earlier battles.
constexpr int kClearedProgramLines = 500;

// Blank and comment lines are only ever skipped, never shown or executed, so they are kept in
// their shortest form: looking past them then costs the same whatever their length.
std::string shortest_skipped_form(const std::string& line) {
    std::string_view trimmed = trim_spaces(line);
    if (trimmed.empty()) return {};
    // A comment ending in ':' stays whole: "goto" compares stored lines and could name it.
    if (trimmed.front() == ';' && trimmed.back() != ':') return ";";
    return line;
}

}  // namespace

ProgramLoadResult load_ai_files(Battle& b) {
    DecodedAiFile latest;
    return load_ai_files(b, [&latest](const std::string& path) -> const DecodedAiFile& {
        latest = decode_ai_file(path);
        return latest;
    });
}

ProgramLoadResult load_ai_files(Battle& b, const AiFileSource& source) {
    BattleState& s = b.state;
    int slot = 1;
    for (int i = 1; i <= kMaxUnits; ++i) {
        b.port->set_caption("Cybrawl - Compiling AI: " + std::to_string(i));
        s.load_progress = static_cast<int16_t>(s.load_progress + 10);
        b.port->set_progress(s.load_progress);

        Unit& unit = s.unit(slot);
        if (trim_spaces(unit.unit_ai_file).empty()) continue;
        auto& lines = unit.program.program_lines;
        for (int line = 1; line <= kClearedProgramLines; ++line) lines.set(line, {});

        const std::vector<std::string>* kept = b.kept_files ? b.kept_files->program(unit.unit_ai_file) : nullptr;
        DecodedAiFile kept_file;  // a program the caller decoded once for many battles (a ladder)
        if (kept) kept_file = DecodedAiFile{true, {}, *kept, {}};
        const DecodedAiFile& file = kept ? kept_file : source(resolve_path(b.working_folder, unit.unit_ai_file));
        if (!file.ok) {
            // A unit without its program would run whatever an earlier battle left in the slot,
            // so the battle does not start.
            b.port->message_box(file.error);
            b.port->hide_load_screen();
            s.battle_running = 0;
            b.port->show_screen(Screen::Setup);
            return {false, unit.unit_ai_file, file.error};
        }
        for (size_t k = 0; k < file.lines.size(); ++k) lines.set(k + 1, shortest_skipped_form(file.lines[k]));
        unit.ai_file_hash = file.content_hash;
        ++slot;
    }
    s.battle_list_count = static_cast<int16_t>(slot - 1);
    b.port->hide_load_screen();
    return {};
}

}  // namespace cybrawl
