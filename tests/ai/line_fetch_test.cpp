/*
 * Checks how a stored program line becomes the text the interpreter executes: skipping, whitespace
 * collapse, block headers, substitution and directives. Tests write lines into a unit, call
 * fetch() and compare the returned line with the counter, the block stack and line_consumed. A
 * fetch may move the counter over skipped lines but leaves it on the line it returns, so a test
 * steps or sets it before fetching another. The battle and the language cache last for a whole
 * test, so later fetches see what earlier ones left behind.
 */
#include <string>
#include <utility>
#include <vector>

#include "ai/nearest_unit.h"
#include "program_fixture.h"

namespace cybrawl::ai_test {
namespace {

class LineFetch : public ProgramTest {
protected:
    // Fetches `count` lines in a row, stepping the counter as the interpreter would.
    std::vector<std::string> fetch_lines(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            // fetch() returns a reference to the battle's current line, so the text is copied here
            // before the next fetch overwrites it.
            lines.push_back(fetch());
            s.unit(1).program.program_counter++;
        }
        return lines;
    }
};

TEST_F(LineFetch, SkipsCommentsAndBlanksAndSingleSpacesTheLine) {
    unit(1, {"; a comment", "", "   ", "  MOVE \t  Forward  ", "\t", "\t; tab first", "turn left"});
    EXPECT_EQ(fetch(), "move forward");
    // Three lines were skipped, and the counter rests on the fourth, which is still to be
    // executed.
    EXPECT_EQ(s.unit(1).program.program_counter, 4);
    // 0 means the fetch did not deal with the line itself. End-if lines and directives leave 1.
    EXPECT_EQ(s.line_consumed, 0);
    s.unit(1).program.program_counter = 5;
    EXPECT_EQ(fetch(), "") << "a line of tabs is not blank";
    s.unit(1).program.program_counter = 6;
    EXPECT_EQ(fetch(), "; tab first") << "only spaces may stand before a comment's ';'";
}

TEST_F(LineFetch, CounterWrapsAboveLine998AndClosesBlocks) {
    Unit& u = unit(1, {"beep"});
    u.program.program_counter = 999;
    u.program.if_depth = 2;
    // With the depth back at 0 this entry is ignored: the fetch returns "beep" without a header,
    // although the text is still stored.
    u.program.if_stack[1] = "stale header then";
    EXPECT_EQ(fetch(), "beep");
    EXPECT_EQ(u.program.program_counter, 1);
    EXPECT_EQ(u.program.if_depth, 0);
    EXPECT_EQ(u.program.if_stack[1], "stale header then") << "entries stay as they are";
}

TEST_F(LineFetch, ProgramWithoutExecutableLineGivesAnEmptyLine) {
    unit(1, {"; only a comment", "  "});
    // The search for an executable line has to end even when there is none, and the turn that
    // follows costs no fuel.
    EXPECT_EQ(fetch(), "");
    turn();
    EXPECT_EQ(s.unit(1).fuel, 2500);
    EXPECT_EQ(b.debug_watch, "");
}

TEST_F(LineFetch, BlocksNestTwoDeepByRepeatingHeaders) {
    Unit& u = unit(1, {"If Facing North Then", "if shield is down then", "fire weapon", "end if", "turn left",
                       "endif", "beep"});
    std::vector<std::string> expected = {
        "if facing north then",
        "if facing north then if shield is down then",
        "if facing north then if shield is down then fire weapon",
        "if facing north then end if",
        "if facing north then turn left",
        "endif",
        "beep",
    };
    std::vector<int> depth_after = {1, 2, 2, 1, 1, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fetch(), expected[i]) << "line " << i + 1;
        EXPECT_EQ(u.program.if_depth, depth_after[i]) << "line " << i + 1;
        // Indexes 3 and 5 are the two end-if lines, which the fetch handles itself.
        EXPECT_EQ(s.line_consumed, (i == 3 || i == 5) ? 1 : 0) << "line " << i + 1;
        u.program.program_counter++;
    }
    // Closing a block by "end if" empties its entry, unlike the counter's wrap, which leaves the
    // text.
    EXPECT_EQ(u.program.if_stack[1], "");
    EXPECT_EQ(u.program.if_stack[2], "");
}

TEST_F(LineFetch, LabelLineClosesEveryBlock) {
    Unit& u = unit(1, {"if facing north then", "if shield is down then", "loop:", "fire weapon"});
    std::vector<std::string> lines = fetch_lines(4);
    EXPECT_EQ(lines[2], "loop:");
    EXPECT_EQ(lines[3], "fire weapon");
    EXPECT_EQ(u.program.if_depth, 0);
    EXPECT_EQ(u.program.if_stack[1], "");
    EXPECT_EQ(u.program.if_stack[2], "");
}

TEST_F(LineFetch, UnmatchedEndIfFailsWithTheRawLine) {
    Unit& u = unit(1, {"  End If"});
    watch(1);
    // The failing line is returned with its blanks and capitals, and the depth stays at 0 instead
    // of going negative.
    EXPECT_EQ(fetch(), "  End If");
    EXPECT_EQ(s.line_consumed, 1);
    EXPECT_EQ(u.program.if_depth, 0);
    EXPECT_EQ(b.debug_watch, "AI #1 Fatal error >>  End If\r\n") << "the line after its whitespace collapse";
}

TEST_F(LineFetch, FiftyFirstBlockFailsAndLeavesTheDepth) {
    Unit& u = unit(1, {});
    for (int i = 1; i <= 51; ++i) u.program.program_lines.set(i, "if facing north then");
    fetch_lines(50);
    ASSERT_EQ(u.program.if_depth, 50);
    EXPECT_EQ(fetch(), "if facing north then");
    EXPECT_EQ(u.program.if_depth, 50);
}

TEST_F(LineFetch, VariablesAndMacrosAreReplacedInTableOrder) {
    // Names are replaced in a fixed order, each result being open to the later names. ~v1 becomes
    // ~v2, then #cur_fuel, then 2480. ~v3 becomes ~v1, whose turn has passed, so it stays.
    Unit& u = unit(1, {});
    u.fuel = 2480;
    u.program.variables[1] = "~v2";
    u.program.variables[2] = "#cur_fuel";
    u.program.variables[3] = "~v1";  // an earlier name: not replaced again
    // Index 10 holds ~v0.
    u.program.variables[10] = "= 5";
    u.program.variables[5] = "UP Case";
    u.scan_result = "flag";
    u.shield_up = 1;
    // The blanks around the number do not reach the line: #max_fuel gives 2500.
    b.settings.starting_fuel = " 2500 ";
    struct Case { std::string line; std::string fetched; } cases[] = {
        {"assign v4 ~v1", "assign v4 2480"},
        {"assign v4 ~V3", "assign v4 ~v1"},
        {"Beep #CUR_FUEL  x", "beep 2480 x"},
        {"x ~v0", "x = 5"},
        {"#scan #shield #x_pos #y_pos #max_fuel #cur_head", "5 1 10 10 2500 1"},
        {"#scanner ~v11 #", "#scanner ~v11 #"},
        {"x ~v5  ", "x up case"},
        {"~v5 X", "up case x"},
        {"name ~v5", "name up case"},
    };
    for (const Case& c : cases) {
        // The previous round left a block open. Without this reset its header would stand in front
        // of the new line.
        u.program.if_depth = 0;
        for (std::string& header : u.program.if_stack) header.clear();
        u.program.program_lines.set(1, c.line);
        u.program.program_counter = 1;
        EXPECT_EQ(fetch(), c.fetched) << c.line;
        // The expanded name follows the number after two blanks, where the plain "name Warrior 1"
        // in a later test gives one.
        if (c.line.starts_with("name")) EXPECT_EQ(u.unit_name, "#1  UP Case") << "a directive reads the line before lower-casing";
        // Inside a block the header goes in front before the words are found: the same words.
        u.program.program_lines.set(1, "if facing north then");
        u.program.program_lines.set(2, c.line);
        u.program.program_counter = 1;
        // Fetched just to open the block. The counter is then set by hand, because a fetch does
        // not step it.
        fetch();
        u.program.program_counter = 2;
        EXPECT_EQ(fetch(), "if facing north then " + c.fetched) << c.line;
        u.program.program_lines.set(2, "");
    }
}

TEST_F(LineFetch, EnemyMacrosDescribeTheNearestLivingOtherUnit) {
    Unit& u = unit(1, {"#enemy_x #enemy_y #enemy_d #enemy_h"}, 10, 10);
    unit(2, {}, 14, 10, kSouth).damage = 3;        // 4 cells away
    unit(3, {}, 10, 13).iff_code = u.iff_code;      // a friend, 3 cells away
    unit(4, {}, 11, 10).unit_dead = 1;             // dead units are passed over
    // Unit 3's cell, damage and heading. Unit 2 has damage 3 and faces south, so choosing it would
    // change all four numbers.
    EXPECT_EQ(fetch(), "10 13 0 1");
    EXPECT_EQ(s.nearest_enemy, 3);

    // Distance is the sum of both axes. Unit 3 is now 812 down and 16 across, 828 in all, and unit
    // 2 is 4 * 207 = 828 across. Measured in a straight line, unit 3 would be nearer and there
    // would be no tie.
    s.unit(3).pos_y = static_cast<int16_t>(14 * s.cell_h);
    s.unit(3).pos_x = static_cast<int16_t>(10 * s.cell_w + (s.cell_h * 4 - s.cell_w * 4));
    find_nearest_unit(b);
    EXPECT_EQ(s.nearest_enemy, 2) << "a tie goes to the lower slot";
}

TEST_F(LineFetch, EnemyMacroBeforeAnyUnitWasFoundFails) {
    unit(1, {"assign v1 #enemy_d"});
    watch(1);
    EXPECT_EQ(fetch(), "assign v1 #enemy_d");
    // The other slots are dead in the fixture, so the search finds nobody and the macro stays in
    // the returned line.
    EXPECT_EQ(s.nearest_enemy, 0);
    EXPECT_EQ(b.debug_watch, "AI #1 Fatal error >> assign v1 #enemy_d \r\n");

    // Once a search found a unit, that unit stays the answer after every other unit is gone.
    unit(2, {}, 3, 3);
    // This fetch must come while unit 2 is alive, as it makes unit 2 the stored answer. The damage
    // set after its death still shows, so the value is read afresh.
    fetch();
    s.unit(2).unit_dead = 1;
    s.unit(2).damage = 7;
    EXPECT_EQ(fetch(), "assign v1 7");
}

TEST_F(LineFetch, MoreThanHundredWordsFailAfterTheLastWordWasSubstituted) {
    Unit& u = unit(1, {});
    unit(2, {}, 3, 3);
    std::string hundred = "#cur_ammo";
    for (int i = 2; i <= 100; ++i) hundred += " w";
    u.program.program_lines.set(1, hundred);
    EXPECT_EQ(fetch().substr(0, 5), "30 w ");
    // No enemy macro stood in the line, so no search was made.
    EXPECT_EQ(s.nearest_enemy, 0);

    u.program.program_lines.set(1, hundred + " #enemy_x");
    watch(1);
    EXPECT_EQ(fetch(), hundred + " #enemy_x");
    EXPECT_EQ(s.nearest_enemy, 2) << "the 101st word was still substituted";
    EXPECT_EQ(b.debug_watch, "AI #1 Fatal error >> " + hundred + " #enemy_x \r\n");
}

TEST_F(LineFetch, NameAndAuthorDirectives) {
    Unit& u = unit(3, {"name Warrior 1", "NAME  Extraordinarily long", "author Ada Lovelace", "   name x"});
    EXPECT_EQ(fetch(3), "name warrior 1");
    EXPECT_EQ(u.unit_name, "#3 Warrior 1");
    EXPECT_EQ(s.line_consumed, 1);
    u.program.program_counter = 2;
    fetch(3);
    // The two blanks collapse first, so character 6 is the "E", and ten characters are kept.
    EXPECT_EQ(u.unit_name, "#3 Extraordin") << "characters 6 to 15 after the collapse";
    u.program.program_counter = 3;
    fetch(3);
    EXPECT_EQ(u.unit_author, "Ada Lovelace");
    EXPECT_EQ(s.line_consumed, 1);
    u.program.program_counter = 4;
    fetch(3);
    EXPECT_EQ(u.unit_name, "#3  x") << "a leading blank stays in the line the characters are counted on";
}

// Lines rewritten while the program runs: the next fetch and the next jump see the new text,
// never what was learned from the old one.
TEST_F(LineFetch, RewrittenLinesAreSeenAtTheirNextFetch) {
    const struct {
        std::string name;
        std::vector<std::string> lines;
        std::vector<std::pair<int, std::string>> rewrites;
        std::string fetched;  // line 1's fetch after the rewrites
        int counter;          // the counter once that line ran
    } cases[] = {
        {"plain line", {"turn left"}, {{1, "turn right"}}, "turn right", 2},
        {"expanded line", {"assign v1 ~v2 ~v2"}, {{1, "assign v1 ~v2"}}, "assign v1 5", 2},
        {"directive", {"NAME one"}, {{1, "name two"}}, "name two", 2},
        {"skipped lines", {"; a", "; b", "turn left"}, {{2, "move forward"}}, "move forward", 3},
        {"label", {"goto b", "a:", "turn left", "b:"}, {{4, "c:"}, {2, "b:"}}, "goto b", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same unit and cache serve all cases, and unit() writes only the lines it is given,
        // so the old program is cleared first.
        Unit& u = unit(1, {});
        u.program.program_lines.clear_all();
        for (size_t i = 0; i < c.lines.size(); ++i) u.program.program_lines.set(i + 1, c.lines[i]);
        u.program.variables[2] = "5";
        turns(3);  // the memos of the old text are made
        for (const auto& [number, text] : c.rewrites) u.program.program_lines.set(number, text);
        u.program.program_counter = 1;
        EXPECT_EQ(fetch(), c.fetched);
        // Takes the record of the fetch just made, so no other fetch may come between the two.
        execute_line(b, cache, fetched);
        EXPECT_EQ(u.program.program_counter, c.counter);
    }
}

}  // namespace
}  // namespace cybrawl::ai_test
