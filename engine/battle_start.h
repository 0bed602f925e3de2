#pragma once
#include "engine/battle.h"
namespace cybrawl {
// "Start Battle Simulation!": check settings, place units, load map and programs, run.
void start_battle(Battle& b);
}  // namespace cybrawl
