// Whole battles of fuzzed programs on a fuzzed map, with little fuel so each one is short.
// Input: one control byte, the map's bytes, a NUL, program A's text, a NUL, program B's text.
// Control bits 0-1: units - 2; bit 2: play the map as given (usually failing its check) instead
// of as the map editor would save it; bits 3-5: fuel - 1 (a pass in ten burns one); bit 6: each
// program loops back to its top instead of running on through the empty lines to line 998 (which
// costs a thousand skipped lines a turn and would slow the search tenfold); bit 7: the debug
// display's password check on. Before the battle, the first lines of each program are fetched
// both ways (from the memos and by the general steps), which must agree. The battle is recorded:
// every pass's rows in the replay must be the battle's units after that pass, and the replay must
// write and read back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../support/fetch_paths.h"
#include "../support/units_as_rows.h"
#include "ai/ai_file.h"
#include "ai/program_check.h"
#include "base/battle.h"
#include "battle/battle_start.h"
#include "battle/replay_recorder.h"
#include "maps/map_file.h"
#include "replay/replay_file.h"

namespace {

const std::string& scratch_folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/cybrawl-battle-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

void write(const std::string& name, std::string_view bytes) {
    std::ofstream out(scratch_folder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

std::string_view next_part(std::string_view& rest) {
    size_t end = rest.find('\0');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

// Each fetch is checked from two copies of a whole battle: a few dozen lines keep the runs quick.
constexpr size_t kLinesFetchedBothWays = 40;

void check_fetch_paths(std::string_view text) {
    std::vector<std::string> lines = cybrawl::program_text_lines(text);
    if (lines.size() > kLinesFetchedBothWays) lines.resize(kLinesFetchedBothWays);
    if (!cybrawl::test_support::fetch_paths_differ_over(lines).empty()) std::abort();
}

void check_replay(const cybrawl::Replay& r, const std::vector<std::vector<cybrawl::ReplayUnitPass>>& units_by_pass) {
    // A battle that never started keeps no passes.
    if (r.pass_count() == 0 && units_by_pass.empty()) return;
    if (r.pass_count() != units_by_pass.size() + 1) std::abort();
    for (std::size_t index = 1; index < r.pass_count(); ++index) {
        const cybrawl::ReplayUnitRows rows = r.units_at(index);
        const std::vector<cybrawl::ReplayUnitPass>& expected = units_by_pass[index - 1];
        if (rows.size() != expected.size()) std::abort();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!(rows[i] == expected[i])) std::abort();
    }
    const cybrawl::ReplayReadResult read = cybrawl::decode_replay(cybrawl::encode_replay(r), "fuzz.replay");
    if (!read.ok() || !(read.replay == r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string_view map = next_part(rest);
    std::string_view program_a = next_part(rest);
    std::string_view program_b = rest;

    const bool map_as_given = (control & 4) != 0;
    write("fuzz.map", map_as_given ? std::string(map)
                                   : cybrawl::map_file_text(cybrawl::editor_codes(cybrawl::read_map_text(map))));
    const bool looped = (control & 64) != 0;
    auto program = [&](std::string_view text) {
        return looped ? "fuzz_top:\r\n" + std::string(text) + "\r\ngoto fuzz_top" : std::string(text);
    };
    check_fetch_paths(program_a);
    check_fetch_paths(program_b);
    write("a.ai", cybrawl::encode_ai_text(program(program_a), 7));
    write("b.ai", cybrawl::encode_ai_text(program(program_b), 13));

    cybrawl::Battle b;
    b.working_folder = scratch_folder();
    b.settings.map_file = "fuzz.map";
    b.settings.starting_fuel = std::to_string(1 + ((control >> 3) & 7));
    b.settings.debug_unit = "1";
    b.settings.debug_display = (control & 128) != 0;
    b.settings.security_password = "fuzz";
    const int units = 2 + (control & 3);
    for (int k = 0; k < units; ++k) b.battle_list[k] = k % 2 == 0 ? "a.ai" : "b.ai";
    b.state.battle_list_count = static_cast<int16_t>(units);
    cybrawl::ReplayRecorder recorder(b, 0);
    cybrawl::attach_recorder(b, recorder);
    std::vector<std::vector<cybrawl::ReplayUnitPass>> units_by_pass;
    cybrawl::BattleRun run(b);
    while (!cybrawl::run_over(run))
        if (cybrawl::step_battle(run) == cybrawl::BattleStep::Pass) units_by_pass.push_back(cybrawl::testing::units_as_rows(b));
    cybrawl::detach_recorder(b);
    check_replay(recorder.take(), units_by_pass);
    return 0;
}
