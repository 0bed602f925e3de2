// How long a program's texts may grow. They keep every pass of a battle cheap and its memory
// bounded whatever a program does; no sensible program comes near them (the samples' longest
// executed line, block headers included, is far shorter).
#pragma once

#include <cstddef>

namespace cybrawl {

// A program line as stored in an AI file; a longer one makes the file refused when it loads.
constexpr size_t kMaxProgramLineLength = 1000;
// A line as executed, after block headers are put in front and words are expanded; a longer
// one is an execution fault of that line.
constexpr size_t kMaxExecutedLineLength = 1000;
// A variable's text ("assign"); a longer one is an execution fault and the variable keeps its
// old text. Half a line, so a line can still use a full variable.
constexpr size_t kMaxVariableLength = 500;

}  // namespace cybrawl
