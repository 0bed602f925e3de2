/*
 * Runs load_ai_files on encoded files in a temporary folder and checks the program lines, counters
 * and screen calls it leaves behind. The fixture points the battle at that folder and at a
 * recording port, and fills the slots with "old" lines, so a test can tell a cleared line from one
 * never touched. Each test names the files of one or more slots, calls the loader once and
 * compares the state and the recorded events. A missing or damaged file ends the battle, which
 * shows in battle_running and in a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "ai/program_loading.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::TempFolder;

namespace {

struct LoadRecorder : BattlePort {
    // The calls share one list, so a test can check the order between different calls as well as
    // their texts.
    std::vector<std::string> events;
    void set_caption(std::string_view caption) override { events.push_back("caption " + std::string(caption)); }
    void set_progress(int value) override { events.push_back("progress " + std::to_string(value)); }
    void hide_load_screen() override { events.push_back("hide load screen"); }
    void message_box(std::string_view text) override { events.push_back("message " + std::string(text)); }
    void show_screen(Screen screen) override { events.push_back("screen " + std::to_string(static_cast<int>(screen))); }
};

struct ProgramLoading : ::testing::Test {
    TempFolder dir;
    LoadRecorder port;
    Battle b;

    void SetUp() override {
        b.port = &port;
        b.working_folder = dir.path();
        b.state.battle_running = 1;
        b.state.load_progress = 1440;  // left by the map load
        b.state.battle_list_count = 7;  // whatever the setup screen had
        // The three files are encoded with different numbers (4, 11, 20), so the loader cannot
        // pass by relying on a single one.
        dir.write("alpha.ai", encode_ai_text("name Alpha\r\nmove", 4));
        dir.write("Beta.ai", encode_ai_text("name Beta", 11));
        dir.write("gamma.ai", encode_ai_text("a\r\nb\r\nc", 20));
        // Leftovers of an earlier battle in every slot.
        for (int slot = 1; slot <= kMaxUnits; ++slot)
            for (int line = 1; line <= kProgramLines; ++line) b.state.unit(slot).program.program_lines.set(line, "old");
    }
    // Slots and lines both count from 1.
    const std::string& line(int slot, int n) { return b.state.unit(slot).program.program_lines[n]; }
};

}  // namespace

TEST_F(ProgramLoading, FillsSlotsInOrderAndCountsThem) {
    b.state.unit(1).unit_ai_file = "ALPHA.AI";  // listed names are upper case
    b.state.unit(2).unit_ai_file = "BETA.AI";
    b.state.unit(3).unit_ai_file = "gamma.ai";
    load_ai_files(b);

    EXPECT_EQ(line(1, 1), "name Alpha");
    EXPECT_EQ(line(1, 2), "move");
    EXPECT_EQ(line(1, 3), "");
    EXPECT_EQ(line(2, 1), "name Beta");
    EXPECT_EQ(line(3, 3), "c");
    EXPECT_EQ(line(3, 500), "");
    EXPECT_EQ(line(3, 501), "old");  // only lines 1..500 are cleared
    EXPECT_EQ(line(4, 1), "old");    // unused slots are not touched
    EXPECT_EQ(b.state.battle_list_count, 3);
    EXPECT_EQ(b.state.load_progress, 1540);
    EXPECT_EQ(b.state.battle_running, 1);

    std::vector<std::string> expected;
    // Ten steps are shown though three slots are in use. Each adds 10 to the 1440 left by the map
    // load: step 1 gives 1450 and step 10 gives 1540.
    for (int i = 1; i <= 10; ++i) {
        expected.push_back("caption Cybrawl - Compiling AI: " + std::to_string(i));
        expected.push_back("progress " + std::to_string(1440 + 10 * i));
    }
    expected.push_back("hide load screen");
    EXPECT_EQ(port.events, expected);
}

TEST_F(ProgramLoading, AMissingFileStopsTheLoadingAndTheBattle) {
    b.state.unit(1).unit_ai_file = "alpha.ai";
    b.state.unit(2).unit_ai_file = "nobody.ai";
    b.state.unit(3).unit_ai_file = "gamma.ai";
    load_ai_files(b);

    EXPECT_EQ(line(1, 1), "name Alpha");
    EXPECT_EQ(line(3, 1), "old");
    EXPECT_EQ(b.state.battle_running, 0);
    // The count is still the setup screen's 7: a loading that stops does not write it, even though
    // slot 1 was loaded.
    EXPECT_EQ(b.state.battle_list_count, 7);
    std::vector<std::string> tail(port.events.end() - 3, port.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"message File not found: " + dir.file("nobody.ai"), "hide load screen",
                                              "screen " + std::to_string(static_cast<int>(Screen::Setup))}));
    // Entries 0 and 1 are the caption and progress of slot 1, so slot 2 is announced before its
    // file turns out to be missing.
    EXPECT_EQ(port.events[2], "caption Cybrawl - Compiling AI: 2");
}

TEST_F(ProgramLoading, ADamagedFileIsReportedAndStopsTheBattle) {
    // Written as plain text, without encode_ai_text, so the decoder finds no start line.
    dir.write("broken.ai", "this is not an AI file\r\n");
    b.state.unit(1).unit_ai_file = "broken.ai";
    load_ai_files(b);
    EXPECT_EQ(b.state.battle_running, 0);
    ASSERT_GE(port.events.size(), 3u);
    EXPECT_EQ(port.events[2], "message Damaged AI file " + dir.file("broken.ai") + ": no \"<start>\" line");
}

TEST_F(ProgramLoading, ALongProgramFillsBeyondFiveHundredLines) {
    std::string text;
    for (int i = 1; i <= 600; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir.write("long.ai", encode_ai_text(text, 9));
    b.state.unit(1).unit_ai_file = "long.ai";
    load_ai_files(b);
    EXPECT_EQ(line(1, 600), "line 600");
    EXPECT_EQ(line(1, 601), "");     // the text's final line end gives one empty line
    EXPECT_EQ(line(1, 602), "old");  // beyond it, an earlier battle's lines stay
    EXPECT_EQ(b.state.battle_list_count, 1);
}

// Skipped lines cost the fetch the same whatever their length, because they load short.
TEST_F(ProgramLoading, BlankAndCommentLinesLoadInTheirShortestForm) {
    const std::string blank(1000, ' ');
    const std::string comment = "   ; " + std::string(900, 'c');
    dir.write("skips.ai", encode_ai_text("beep\r\n" + blank + "\r\n" + comment + "\r\n\tx\r\n  move forward  ", 3));
    b.state.unit(1).unit_ai_file = "skips.ai";
    load_ai_files(b);
    EXPECT_EQ(line(1, 2), "");
    // The comment of 905 characters shrinks to its semicolon, which still tells it from a blank
    // line.
    EXPECT_EQ(line(1, 3), ";");
    EXPECT_EQ(line(1, 4), "\tx") << "a tab is no blank";
    // The two leading blanks are kept, while the two trailing ones do not reach the program.
    EXPECT_EQ(line(1, 5), "  move forward") << "executed lines stay as decoded";
}
