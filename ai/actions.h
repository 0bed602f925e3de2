// The commands the command table carries out itself: movement and turning with their fuel,
// variables, missile launch, jumps, friend-or-foe codes, random numbers and repairs.
#pragma once

#include <string_view>

#include "ai/turn.h"
#include "effects/movement.h"

namespace cybrawl {

Flow move_command(Turn& t, MoveDirection direction);
enum class TurnDirection { Right, Left };
Flow turn_command(Turn& t, TurnDirection direction);

void assign_command(Battle& b);
void launch_missile(Turn& t);
Flow goto_command(Turn& t);
// The line "goto" jumps to for `label`: the first stored line 1..498 that, trimmed of spaces,
// is the label and ":" (compared case-sensitively); 0 when there is none.
int find_label(const AiProgram& p, std::string_view label);
constexpr int kLastLabelLine = 498;
// The label a "goto" line names: the line from character 6 on, trimmed.
std::string_view goto_label(std::string_view line);
void iff_code_command(Battle& b);
void generate_random(Battle& b);
void beep_command(Battle& b);
void attempt_repairs(Battle& b);

}  // namespace cybrawl
