// Files kept between battles: an unchanged file is reused, a changed one (even at the same size,
// within the same second, or with its time put back) is read afresh, and a missing one says so
// every time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ai/ai_file.h"
#include "base/battle.h"
#include "battle/battle_start.h"
#include "battle/loaded_files.h"
#include "maps/map_file.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using cybrawl::testing::TempFolder;

TEST(LoadedFiles, ReusesUnchangedFilesAndRereadsChangedOnes) {
    TempFolder dir;
    LoadedFiles files;
    const std::string program = dir.write("a.ai", encode_ai_text("name Alpha\r\nmove forward", 7));
    const DecodedAiFile& first = loaded_program(files, program);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"name Alpha", "move forward"}));
    EXPECT_EQ(&loaded_program(files, program), &first);  // the same entry, not decoded again

    dir.write("a.ai", encode_ai_text("name Gamma\r\nmove forward", 7));  // same size, same second
    EXPECT_EQ(loaded_program(files, program).lines, (std::vector<std::string>{"name Gamma", "move forward"}));

    const std::string map = dir.write("m.map", map_file_text(std::string(1440, '0')));
    ASSERT_TRUE(loaded_map(files, map).ok);
    EXPECT_EQ(loaded_map(files, map).map.cell(5, 5), '0');
    std::string codes(1440, '0');
    codes[5 * 45 + 5] = '9';
    dir.write("m.map", map_file_text(codes));
    EXPECT_EQ(loaded_map(files, map).map.cell(5, 5), '9');

    for (const std::string& missing : {dir.file("gone.ai"), dir.file("gone.map")}) {
        EXPECT_EQ(loaded_program(files, missing).error, "File not found: " + missing);
        EXPECT_FALSE(loaded_map(files, missing).ok);
        EXPECT_EQ(loaded_map(files, missing).error, "File not found: " + missing);
    }
}

// A file left alone for two seconds is taken by its stamp without being read again; a change
// behind its modification time (same size, the time put back) still shows in its change time.
TEST(LoadedFiles, ASettledFileIsTakenByItsStampAndAnyChangeIsReadAgain) {
    TempFolder dir;
    LoadedFiles files;
    const std::string program = dir.write("a.ai", encode_ai_text("name Alpha\r\nmove forward", 7));
    const auto written = std::filesystem::last_write_time(program);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const DecodedAiFile& first = loaded_program(files, program);
    ASSERT_TRUE(files.programs.front().stamp.settled);
    EXPECT_EQ(&loaded_program(files, program), &first);

    dir.write("a.ai", encode_ai_text("name Gamma\r\nmove forward", 7));
    std::filesystem::last_write_time(program, written);
    EXPECT_EQ(loaded_program(files, program).lines, (std::vector<std::string>{"name Gamma", "move forward"}));
}

TEST(LoadedFiles, ABattleAfterAnEditPlaysTheEditedProgram) {
    TempFolder dir;
    Battle b;
    b.working_folder = dir.path();
    b.battle_list[0] = "one.ai";
    b.battle_list[1] = "two.ai";
    dir.write("two.ai", encode_ai_text("name Idle\r\nraise shield", 3));
    for (const char* name : {"Before", "After"}) {
        dir.write("one.ai", encode_ai_text(std::string("name ") + name + "\r\nraise shield", 3));
        b.settings.starting_fuel = "20";
        start_battle(b);
        EXPECT_NE(b.summary_text.find(std::string("#1 ") + name), std::string::npos) << b.summary_text;
    }
    EXPECT_EQ(b.loaded_files->programs.size(), 2u);
}

}  // namespace
}  // namespace cybrawl
