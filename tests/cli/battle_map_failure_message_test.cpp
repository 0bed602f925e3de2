// A battle whose map fails its checksum names that map on stderr beside the game's message, as
// every other error of the command line names its file.
#include <gtest/gtest.h>

#include "ai/ai_file.h"
#include "base/random.h"
#include "support/cli_run.h"

namespace {

using namespace cybrawl::testing;

TEST(BattleMapFailureMessage, NamesTheMapBesideTheGamesMessage) {
    TempFolder folder;
    cybrawl::Random rng;
    ASSERT_EQ(cybrawl::encode_ai_file(folder.file("A.AI"), "; idle\r\n", rng), "");
    folder.write("unsigned.map", std::string(45, '0') + "\r\nchksum=1\r\n");

    CliResult run = run_cli(folder, "battle --dir '" + folder.path() + "' --map unsigned.map A.AI A.AI");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "unsigned.map: CheckSum Failure: This map was not created with the map editor.\n");
}

}  // namespace
