// The program checker: reads a program as the interpreter would, line by line in text order,
// and reports what it would do wrong with each line, worded as a fix. It runs the interpreter's
// own recognition (line selection, the fetch with neutral values, the command table and the
// condition readings) and nothing else, so it cannot disagree with a battle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cybrawl {

enum class ProblemKind {
    Unrecognised,          // no command matches the line: the unit skips it
    MissingThen,           // "if" without "then"
    UnknownCondition,      // "if ... then" whose head is no condition: never holds
    UnmatchedEndIf,        // "end if" with no open block
    OpenBlock,             // a block still open at the end of the program
    TooManyBlocks,         // a 51st open block
    MissingLabel,          // "goto" to a label that is nowhere
    LabelCase,             // the label exists, but not in lower case as goto needs it
    LabelOutOfReach,       // the label lies beyond line 498
    DuplicateLabel,        // a label defined twice: goto takes the first
    NeverExecuted,         // program text from line 500 on
    TooManyLines,          // more lines than a program holds
    OperatorReadPartly,    // a fixed-position condition reads one operator character only
    NumberReadPartly,      // ... and two number characters only
    UnknownValueOperator,  // "if value" with an operator it does not know: never holds
    TooManyWords,          // more than 100 words where "math", "if value" or the fetch split the line
    NoScan,                // a line that reaches the scans but names none
    DebugOnlyWhenWatched,  // a note: "debug on" traces only the watched unit
};

struct ProgramProblem {
    int line = 0;  // 1-based line of the program text
    ProblemKind kind = ProblemKind::Unrecognised;
    std::string message;
};

// Notes explain without calling the program wrong; they do not make a check fail.
bool is_note(ProblemKind kind);

// The problems of a program given as its lines, ordered by line.
std::vector<ProgramProblem> check_program(const std::vector<std::string>& lines);

// A plain program text cut into its lines (CR LF or LF; a final line end adds no line), numbered
// as develop mode's code box and a decoded AI file number them.
std::vector<std::string> program_text_lines(std::string_view text);

}  // namespace cybrawl
