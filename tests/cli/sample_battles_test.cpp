// The shipped sample programs playing real battles through the command line.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_run.h"

namespace {

using cybrawl::testing::CliResult;

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
const std::string kTenSamples =
    "hunter.ai sniper.ai minelayer.ai medic.ai tank.ai crawler.ai wolf.ai wolf.ai drunkard.ai hunter.ai";
const std::string kClosing = std::string(86, '-') + "\r\nEnd of Battle sequence\r\n" + std::string(86, '-') + "\r\n\r\n";

CliResult run_battle(const std::string& args) {
    cybrawl::testing::TempFolder scratch;
    return cybrawl::testing::run_cli(scratch, "battle --dir '" + kSamples + "' " + args);
}

size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(SampleBattles, TenSamplesFightWithEveryKindOfEvent) {
    CliResult run = run_battle("--seed 3 " + kTenSamples);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_GT(count(run.out, " hits "), 0u) << "gun hits";
    EXPECT_GT(count(run.out, "'s misile "), 0u) << "missile hits";
    EXPECT_GT(count(run.out, " lands on a mine "), 0u) << "mines";
    EXPECT_GT(count(run.out, " takes flag "), 0u) << "flags";
    EXPECT_GT(count(run.out, " is killed! ...Memorial flag planted!"), 0u) << "deaths";
    EXPECT_EQ(run.out.substr(run.out.size() - kClosing.size()), kClosing);
}

// Units standing on an outer ring that holds flags, mines and start cells look and step past
// the map's edge; every such battle must still play to its end.
TEST(SampleBattles, OuterRingMapPlaysToTheEnd) {
    const std::string map = std::string(CYBRAWL_SOURCE_DIR) + "/tests/fixtures/open_edge.map";
    for (int seed = 1; seed <= 3; ++seed) {
        CliResult run = run_battle("--map '" + map + "' --seed " + std::to_string(seed) + " " + kTenSamples);
        ASSERT_EQ(run.exit_code, 0) << "seed " << seed << "\n" << run.err;
        EXPECT_EQ(run.out.substr(run.out.size() - kClosing.size()), kClosing) << "seed " << seed;
    }
}

}  // namespace
