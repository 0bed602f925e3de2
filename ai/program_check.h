// The program checker: reads a program line by line in text order and reports what the
// interpreter would do wrong with each line, worded as a fix. It shares with the interpreter the
// fetch (on a neutral unit whose variables hold "0"), the command table's checks, the readings
// of the conditions and of "math", the label search and the recognition rules. The walk over a
// line is its own: it runs no command, sweeps a condition's command as if the condition held, and
// adds rules of its own (duplicate labels, labels in the wrong case or out of reach, scans that
// name nothing, unknown conditions). A line built from variables or macros is judged by its
// neutral values only, so a battle can still meet problems the checker does not report.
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
    BareVariable,          // "v1" where a number is read: the text, read as 0, not the variable
    DivisionByZero,        // "math" dividing by a written 0: the unit's turn fails on the line
    AssignWithoutValue,    // "assign vN" with nothing after it: empties the variable
    DebugOnlyWhenWatched,  // a note: "debug on" traces only the watched unit
};

struct ProgramProblem {
    int line = 0;  // 1-based line of the program text
    ProblemKind kind = ProblemKind::Unrecognised;
    std::string message;
    std::string subject;  // the words of the line the message quotes first ("" when it quotes none)
    int other_line = 0;   // the line the message names besides its own (the label's, the first definition's)
};

// Notes explain without calling the program wrong; they do not make a check fail.
bool is_note(ProblemKind kind);

// The problems of a program given as its lines, ordered by line.
std::vector<ProgramProblem> check_program(const std::vector<std::string>& lines);

// A plain program text cut into its lines (CR LF or LF; a final line end adds no line), numbered
// as develop mode's code box and a decoded AI file number them. It stops after the first line past
// what a program holds (1001 lines at most), which is all the checker needs to report the rest.
std::vector<std::string> program_text_lines(std::string_view text);

}  // namespace cybrawl
