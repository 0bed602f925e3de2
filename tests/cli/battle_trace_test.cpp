// A whole battle under cybrawl-cli: the Debug Watch of the watched unit as --trace writes it.
#include <gtest/gtest.h>

#include "ai/ai_file.h"
#include "base/random.h"
#include "support/cli_run.h"

namespace cybrawl::cli_test {
namespace {

// Both units run the same program, and --watch 2 selects the second, hence the "#2" in the error
// line.
TEST(BattleTrace, WatchedUnitShowsItsLinesMetConditionsAndErrors) {
    testing::TempFolder folder;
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
    ASSERT_EQ(encode_ai_file(folder.file("TRACER.AI"), program, rng), "");

    testing::CliResult run = testing::run_cli(folder, "battle --dir '" + folder.path() + "' --fuel 3 --watch 2 --trace '" +
                                                          folder.file("trace.txt") + "' TRACER.AI TRACER.AI");
    ASSERT_EQ(run.exit_code, 0) << run.err;

    // The trace begins after "debug on", the line that switches it on. Lines appear in lower case
    // with their variables filled in: ammo 30, fuel 3. Dividing by zero is reported, yet the
    // program goes on to the next line. The text stops before what the scan found, so the test
    // does not depend on it.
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
    std::string text = folder.read("trace.txt");
    EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
    // Searched for anywhere, since the open scan result lies in between. The last line shows that
    // goto lands on the label line itself, which is traced again.
    const std::string expected_end =
        "jump\r\n"
        "??? Unrecognized command ??? >>> jump\r\n"
        "if moon fire\r\n"
        "??? IF statement missing THEN ??? >>> if moon fire\r\n"
        "goto start\r\n"
        "start:\r\n";
    EXPECT_NE(text.find(expected_end), std::string::npos) << text;
}

}  // namespace
}  // namespace cybrawl::cli_test
