#pragma once
#include "base/battle.h"
namespace cybrawl {
// Plays the battle pass by pass, then finishes it with the results.
void run_battle(Battle& b);
// A key on the battle picture (see `keys` in battle_port.h): every key beeps, Esc stops the battle.
void battle_picture_key(Battle& b, int key_code, bool yields_character);
}  // namespace cybrawl
