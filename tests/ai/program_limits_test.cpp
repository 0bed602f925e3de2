// A program cannot grow a line or a variable without bound: passing a limit faults that line
// and the unit goes on with the next one.
#include "program_fixture.h"

#include "ai/ai_file.h"
#include "ai/program_limits.h"

namespace cybrawl::ai_test {
namespace {

// Gives these tests a suite name of their own; the units, turns and trace they use come from
// ProgramTest.
class ProgramLimits : public ProgramTest {};

TEST_F(ProgramLimits, DoublingAVariableFaultsAtTheLimitAndTheProgramGoesOn) {
    // Each pass of the loop at "a:" joins two copies of v1 with a blank, so n characters become 2n
    // + 1: 1, 3, 7, 15, 31. At that pace a limit is met within a few passes, and the cap of 200
    // turns ends the test if no fault ever shows.
    Unit& u = unit(1, {"assign v1 x", "a:", "assign v1 ~v1 ~v1", "goto a"});
    watch();
    int turns_taken = 0;
    while (b.debug_watch.find("Fatal error") == std::string::npos && turns_taken < 200) {
        turn();
        ++turns_taken;
    }
    ASSERT_LT(turns_taken, 200) << "the variable kept growing";
    // rfind from position 0 can match only at the start, so this is a prefix test and the rest of
    // the long line may be cut.
    EXPECT_EQ(trace_lines().back().rfind("AI #1 Fatal error >> assign v1 x x x", 0), 0u) << trace_lines().back();
    EXPECT_LE(u.program.variables[1].size(), kMaxVariableLength);
    // The faulting assign leaves the last good value in place. A pass only about doubles the
    // length, so that value cannot be far below the limit.
    EXPECT_GT(u.program.variables[1].size(), kMaxVariableLength / 4) << "the variable grew toward the limit";
    // The faulting line still used its turn: the counter went on to "goto a", and the loop goes on.
    EXPECT_EQ(u.program.program_counter, 4);
    turn();
    EXPECT_EQ(u.program.program_counter, 2) << "goto a ran";
    turns(100);
    EXPECT_LE(u.program.variables[1].size(), kMaxVariableLength);
}

TEST_F(ProgramLimits, ALineLongerThanTheLimitAfterExpansionIsNotExecuted) {
    Unit& u = unit(1, {"assign v2 before", "assign v2 ~v1 ~v1 ~v1", "assign v3 after"});
    u.program.variables[1] = std::string(400, 'y');
    watch();
    turns(3);
    EXPECT_EQ(u.program.variables[2], "before");
    EXPECT_EQ(u.program.variables[3], "after");
    std::vector<std::string> trace = trace_lines();
    ASSERT_GE(trace.size(), 2u);
    // The last entry belongs to "assign v3 after", which runs one turn later, so the fault is the
    // one before it.
    const std::string& fault = trace[trace.size() - 2];
    EXPECT_EQ(fault.rfind("AI #1 Fatal error >> assign v2 yyy", 0), 0u);
    // The margin of 40 covers the 21 characters of "AI #1 Fatal error >> " in front of the line.
    EXPECT_LE(fault.size(), kMaxExecutedLineLength + 40) << "the trace line is cut too";
}

TEST_F(ProgramLimits, LinesAtTheLimitRunAndVariablesAtTheLimitAreKept) {
    struct Case {
        size_t value_length;
        bool kept;
    } cases[] = {{kMaxVariableLength, true}, {kMaxVariableLength + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value_length);
        Unit& u = unit(1, {"assign v4 " + std::string(c.value_length, 'z')});
        u.program.variables[4] = "old";
        turn();
        // One character too many refuses the whole value: v4 keeps "old" and does not receive a
        // shortened text.
        EXPECT_EQ(u.program.variables[4], c.kept ? std::string(c.value_length, 'z') : "old");
    }
    // A line of exactly the executed limit runs; one character more faults.
    for (size_t length : {kMaxExecutedLineLength, kMaxExecutedLineLength + 1}) {
        SCOPED_TRACE(length);
        // "iff code " takes 9 characters, so the filler brings the line to exactly `length`.
        std::string filler(length - std::string("iff code ").size(), 'q');
        Unit& u = unit(1, {"iff code " + filler});
        u.iff_code = "old";
        turn();
        EXPECT_EQ(u.iff_code, length == kMaxExecutedLineLength ? filler : "old");
    }
}

TEST_F(ProgramLimits, LinesInsideAHeaderPastTheLimitNeverRunUnguarded) {
    // Each header holds (1e300 > 0): three nested ones stay within the limit, a fourth passes it.
    const std::string header = "if value 1" + std::string(300, '0') + " > 0 then";
    for (int depth : {3, 4}) {
        SCOPED_TRACE(depth);
        std::vector<std::string> lines(depth, header);
        lines.push_back("move forward");
        lines.insert(lines.end(), depth, "end if");
        lines.push_back("turn right");
        Unit& u = unit(1, {});
        for (size_t i = 0; i < lines.size(); ++i) u.program.program_lines.set(i + 1, lines[i]);
        for (size_t i = 0; i < lines.size(); ++i) turn();
        EXPECT_EQ(u.pos_y, (depth == 3 ? 9 : 10) * s.cell_h) << "\"move forward\" runs only within the limit";
        EXPECT_EQ(u.heading, kEast) << "the line after the blocks ran";
        EXPECT_EQ(u.program.if_depth, 0);
        for (int i = 1; i <= kIfStackSize; ++i) EXPECT_LE(u.program.if_stack[i].size(), kMaxExecutedLineLength + 1);
        // The unit of the first round moved into this cell. Left occupied, it could block the unit
        // of the second round, which would then stay in row 10 for the wrong reason.
        s.battle_grid.set(10, 9, kEmptyCell);
    }
}

TEST(ProgramLineLimit, AiFileWithALongerLineIsRefusedNamingFileAndLine) {
    for (size_t length : {kMaxProgramLineLength, kMaxProgramLineLength + 1}) {
        SCOPED_TRACE(length);
        std::string text = "beep\r\nassign v1 " + std::string(length - 10, 'w') + "\r\nbeep";
        DecodedAiFile decoded = decode_ai_text(encode_ai_text(text, 5), "long.ai");
        if (length == kMaxProgramLineLength) {
            ASSERT_TRUE(decoded.ok) << decoded.error;
            EXPECT_EQ(decoded.lines[1].size(), length);
        } else {
            EXPECT_FALSE(decoded.ok);
            EXPECT_EQ(decoded.error, "Damaged AI file long.ai: program line 2 is longer than 1000 characters");
        }
    }
}

}  // namespace
}  // namespace cybrawl::ai_test
