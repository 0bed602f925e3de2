// The fetch takes most lines from its memos and the rest through its general steps; both ways
// must give the same line, the same blocks and the same failures for every program.
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "ai/program_check.h"
#include "ai/program_limits.h"
#include "program_fixture.h"
#include "support/fetch_paths.h"

namespace cybrawl::ai_test {
namespace {

std::vector<std::filesystem::path> sample_programs() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CYBRAWL_SOURCE_DIR) + "/samples"))
        if (entry.path().extension() == ".ai") paths.push_back(entry.path());
    return paths;
}

TEST(FetchPaths, AgreeOnEveryLineOfEverySample) {
    const std::vector<std::filesystem::path> samples = sample_programs();
    ASSERT_FALSE(samples.empty());
    for (const auto& path : samples) {
        SCOPED_TRACE(path.filename().string());
        const DecodedAiFile file = decode_ai_file(path.string());
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_EQ(test_support::fetch_paths_differ_over(file.lines), "");
    }
}

// The benchmark's programs at the limits, and lines written to reach each way's corners.
TEST(FetchPaths, AgreeOnProgramsAtTheLimits) {
    const std::string half(kMaxVariableLength - 9, 'x');
    const std::string header = "if value 1" + std::string(300, '0') + " > 0 then";
    std::string hundred_words = "#cur_ammo";
    for (int i = 2; i <= 100; ++i) hundred_words += " w";
    const struct {
        std::string name;
        std::vector<std::string> lines;
    } programs[] = {
        {"expander", {"assign v1 " + half, "a:", "assign v2 ~v1 ~v1", "goto a"}},
        {"nested", {header, header, header, "scan perimeter", "end if", "end if", "end if"}},
        {"skipped", std::vector<std::string>(998, ";")},
        {"words", {hundred_words, hundred_words + " #enemy_x", hundred_words + " w", "~v1 " + hundred_words}},
        {"directives", {"name ~v5", "~v5 ~v2", "  NAME\tBig  Bot", "author #enemy_d", "~v6", "~v2 then", "~v3"}},
        {"blocks", {"if facing north then", "  end if", "ENDIF", "x: if a then", "label:", "~v6", "if #cur_ammo then"}},
        {"long", {std::string(kMaxExecutedLineLength + 5, 'a'), std::string(kMaxExecutedLineLength, 'b') + " then",
                  "assign v1 " + std::string(kMaxExecutedLineLength, '~'), "\t\tturn  \t left\t"}},
        {"macros", {"#ENEMY_X #enemy_y", "~v1", "#cur_fuel #max_fuel #set_ammo #max_life", "#scan #random #burn ~v0",
                    "if value ~v1 > #enemy_h then goto x", "a  ~v9  b"}},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(test_support::fetch_paths_differ_over(program.lines), "");
    }
}

class FetchPathsInBattle : public ProgramTest {};

// The samples run against each other turn by turn, every fetch checked against the general
// steps in the state the battle has reached: variables, open blocks and all.
TEST_F(FetchPathsInBattle, AgreeOnEveryTurnOfTheSamples) {
    const std::vector<std::filesystem::path> samples = sample_programs();
    const int units = static_cast<int>(std::min<size_t>(samples.size(), kMaxUnits));
    for (int slot = 1; slot <= units; ++slot) {
        Unit& u = unit(slot, {}, 4 * slot, 5 + slot % 3 * 8, kNorth + slot % 4);
        const DecodedAiFile file = decode_ai_file(samples[static_cast<size_t>(slot - 1)].string());
        ASSERT_TRUE(file.ok) << file.error;
        for (size_t k = 0; k < file.lines.size(); ++k) u.program.program_lines.set(k + 1, file.lines[k]);
    }
    int checked = 0;
    for (int pass = 0; pass < 150; ++pass) {
        for (int slot = 1; slot <= units; ++slot) {
            s.current_unit = static_cast<int16_t>(slot);
            if (s.unit(slot).unit_dead != 0) continue;
            const std::string differs = test_support::fetch_paths_differ(b, cache);
            ASSERT_EQ(differs, "") << "pass " << pass << ", unit " << slot;
            ++checked;
            turn(slot);
        }
    }
    EXPECT_GT(checked, 150 * 2) << "the units stayed alive long enough to be checked";
}

}  // namespace
}  // namespace cybrawl::ai_test
