#pragma once
#include <cstdint>
#include <string_view>
#include "base/battle.h"
namespace cybrawl {
// The last program line a turn ever executes; lines from 500 on only cost turns.
constexpr int kLastExecutedLine = 499;
// Executes current_line for current_unit: one turn.
void execute_line(Battle& b);

// The recognition mark of a turn's final line: 0 not recognised, 1 recognised, 2 "if" without
// "then". `consumed` is the mark the sweeps left; the line's own text overrides it.
enum RecognitionMark : int16_t { kUnrecognised = 0, kRecognised = 1, kMissingThen = 2 };
int16_t recognition_mark(std::string_view line, int16_t consumed);
}  // namespace cybrawl
