// A whole battle under cybrawl-cli: the Debug Watch of the watched unit as --trace writes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ai/ai_file.h"
#include "engine/random.h"

namespace cybrawl::ai_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n line ends that the expected texts spell out. A file that cannot be
// opened gives an empty string, so the comparisons fail rather than the read.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BattleTrace, WatchedUnitShowsItsLinesMetConditionsAndErrors) {
    fs::path folder = fs::temp_directory_path() / "cybrawl_ai_battle_trace";
    // A failed ASSERT returns before the removal at the end, so the folder can outlive a run;
    // clearing it keeps an old trace from passing as this one's.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string program =
        "debug on\r\n"
        "name Tracer\r\n"
        "start:\r\n"
        "math v1 = #cur_ammo / 0\r\n"
        "assign v2 #cur_fuel\r\n"
        "if value ~v2 > 0 then beep\r\n"
        "scan forward\r\n"
        "jump\r\n"
        "if moon fire\r\n"
        "goto start\r\n";
    Random rng;
    ASSERT_EQ(encode_ai_file((folder / "TRACER.AI").string(), program, rng), "");

    fs::path trace = folder / "trace.txt";
    std::string command = std::string("'") + CYBRAWL_CLI_PATH + "' battle --dir '" + folder.string() +
                          "' --fuel 3 --watch 2 --trace '" + trace.string() + "' TRACER.AI TRACER.AI >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // Both slots run the same program, so the #2 shows that --watch 2 took effect. Macros are
    // already replaced in the trace: #cur_ammo by 30, #cur_fuel by the 3 from --fuel. The division
    // fault costs only its own line.
    const std::string expected_start =
        "name tracer\r\n"
        "start:\r\n"
        "math v1 = 30 / 0\r\n"
        "#2 Tracer Fatal error >> math v1 = 30 / 0 \r\n"
        "assign v2 3\r\n"
        "if value 3 > 0 then beep\r\n"
        ">>> condition met executing command: beep\r\n"
        "beep\r\n"
        "scan forward\r\n"
        ">>> scan identified: ";
    std::string text = read_all(trace);
    EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
    // Searched for anywhere, because the scan's result comes before it and is not pinned down. The
    // closing start: shows that the jump went back.
    const std::string expected_end =
        "jump\r\n"
        "??? Unrecognized command ??? >>> jump\r\n"
        "if moon fire\r\n"
        "??? IF statement missing THEN ??? >>> if moon fire\r\n"
        "goto start\r\n"
        "start:\r\n";
    EXPECT_NE(text.find(expected_end), std::string::npos) << text;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace cybrawl::ai_test
