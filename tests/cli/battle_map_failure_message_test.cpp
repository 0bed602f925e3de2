// A battle whose map fails its checksum names that map on stderr beside the game's message, as
// every other error of the command line names its file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ai/ai_file.h"
#include "engine/random.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BattleMapFailureMessage, NamesTheMapBesideTheGamesMessage) {
    fs::path folder = fs::temp_directory_path() / "cybrawl_cli_map_failure_message";
    fs::remove_all(folder);
    fs::create_directories(folder);
    cybrawl::Random rng;
    ASSERT_EQ(cybrawl::encode_ai_file((folder / "A.AI").string(), "; idle\r\n", rng), "");
    std::ofstream(folder / "unsigned.map", std::ios::binary) << std::string(45, '0') + "\r\nchksum=1\r\n";

    fs::path err = folder / "stderr.txt";
    std::string command = std::string("'") + CYBRAWL_CLI_PATH + "' battle --dir '" + folder.string() +
                          "' --map unsigned.map A.AI A.AI >/dev/null 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_all(err), "unsigned.map: CheckSum Failure: This map was not created with the map editor.\n");
    fs::remove_all(folder);
}

}  // namespace
