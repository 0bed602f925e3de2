// Files kept between battles: an unchanged file is reused, a changed one (even at the same size
// and within the same second) is read afresh, and a missing one says so every time.
#include <gtest/gtest.h>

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
