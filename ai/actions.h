// The commands the command table carries out itself: movement and turning with their fuel,
// variables, missile launch, jumps, friend-or-foe codes, random numbers and repairs.
#pragma once

#include "ai/turn.h"
#include "effects/movement.h"

namespace cybrawl {

Flow move_command(Turn& t, MoveDirection direction);
enum class TurnDirection { Right, Left };
Flow turn_command(Turn& t, TurnDirection direction);

void assign_command(Battle& b);
void launch_missile(Turn& t);
Flow goto_command(Battle& b);
void iff_code_command(Battle& b);
void generate_random(Battle& b);
void beep_command(Battle& b);
void attempt_repairs(Battle& b);

}  // namespace cybrawl
