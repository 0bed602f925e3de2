#pragma once
#include "base/battle.h"
namespace cybrawl {
// Plays the battle pass by pass, then finishes it with the results.
void run_battle(Battle& b);
// The cancel paths the window calls during a yield.
void cancel_battle(Battle& b);              // "Cancel Battle"
void battle_picture_key(Battle& b, int key_code, bool yields_character);  // keys on the battle picture
}  // namespace cybrawl
