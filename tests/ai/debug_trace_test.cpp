/*
 * Checks what is written to the debug watch text, for which unit, and what happens when that text
 * is full. Most tests run turns and compare the text gathered in the battle; the last one calls
 * append_trace directly to reach the size limit exactly. Tracing needs both the unit's number in
 * the settings and the unit's own debug flag.
 */
#include "base/debug_trace.h"
#include "program_fixture.h"

namespace cybrawl::ai_test {
namespace {

class DebugTrace : public ProgramTest {};

TEST_F(DebugTrace, MetConditionTracesTheLineTheMessageAndTheCommand) {
    unit(1, {"debug on", "if facing north then turn left"});
    // Only the watched number is set here; the flag is left to the program's own debug on line.
    b.settings.debug_unit = "1";
    turns(2);
    std::vector<std::string> expected = {
        "if facing north then turn left",
        ">>> condition met executing command: turn left",
        "turn left",
    };
    EXPECT_EQ(trace_lines(), expected) << "the debug on line itself is not traced";
}

TEST_F(DebugTrace, BlockHeadersAreNotTracedButTheirEmptyCommandIs) {
    unit(1, {"if facing north then", "if scan found enemy then", "end if", "beep"});
    watch(1);
    turns(4);
    // The first header holds: its empty command is swept as an empty line. The nested header
    // fails and says nothing; "end if" closes it and arrives behind the outer header, which
    // stays open for "beep".
    std::vector<std::string> expected = {"",
                                         "if facing north then end if",
                                         ">>> condition met executing command: end if",
                                         "end if",
                                         "if facing north then beep",
                                         ">>> condition met executing command: beep",
                                         "beep"};
    EXPECT_EQ(trace_lines(), expected);
}

TEST_F(DebugTrace, OnlyTheWatchedUnitWithDebugOnIsTraced) {
    // Spaces around the number are ignored, but the rest must match whole: "11" does not select
    // unit 1.
    struct Case { std::string debug_unit; int debug_on; bool traced; } cases[] = {
        {"1", 1, true}, {" 1 ", 1, true}, {"2", 1, false}, {"1", 0, false}, {"11", 1, false}, {"x", 1, false},
    };
    unit(1, {"beep"});
    for (const Case& c : cases) {
        // The text grows from turn to turn, so it is emptied to hold one turn's output.
        b.debug_watch.clear();
        b.settings.debug_unit = c.debug_unit;
        s.unit(1).debug_on = static_cast<int16_t>(c.debug_on);
        turn();
        EXPECT_EQ(b.debug_watch, c.traced ? "beep\r\n" : "") << "'" << c.debug_unit << "' " << c.debug_on;
    }
}

TEST_F(DebugTrace, FullTextIsReplacedByTheFlushMessage) {
    unit(1, {});
    watch(1);
    s.current_line = "beep";
    // Leaves room for exactly ten characters: the eight of the message plus \r\n.
    b.debug_watch.assign(kDebugWatchCapacity - 10, 'x');
    s.debug_message = "12345678";
    append_trace(b);
    EXPECT_EQ(b.debug_watch.size(), kDebugWatchCapacity) << "an addition that just fits is kept";
    s.debug_message = "9";
    append_trace(b);
    // The "9" that no longer fitted is dropped along with the old text. It appears only after the
    // next call, because debug_message is still set.
    EXPECT_EQ(b.debug_watch, "Debug Buffer has been filled < Buffer flushed to make room for new data >");
    append_trace(b);
    EXPECT_EQ(b.debug_watch, "Debug Buffer has been filled < Buffer flushed to make room for new data >9\r\n");
}

}  // namespace
}  // namespace cybrawl::ai_test
