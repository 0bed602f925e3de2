#pragma once
#include "base/battle.h"
namespace cybrawl {
// Every this many passes each unit's fuel drops by one, whatever it does.
constexpr int kPassesPerFuelBurn = 10;
// What the turn loop keeps from one pass to the next.
struct TurnLoop {
    int fuel_burn_count = 0;  // passes since fuel was last burnt
    LanguageCache* cache = nullptr;  // the context's (language_cache), found at the first pass
};

// The context's cache of what the interpreter learns of the programs, made by its first battle.
LanguageCache& language_cache(Battle& b);

// The turn loop in steps, for a caller that paces the passes itself: start_of_battle once, then
// play_pass while battle_running is 1, then finish_battle (battle/battle_results.h).
void start_of_battle(Battle& b);
void play_pass(Battle& b, TurnLoop& loop);

// Plays the battle pass by pass, then finishes it with the results.
void run_battle(Battle& b);
// A key on the battle picture (see `keys` in battle_port.h): every key beeps, Esc stops the battle.
void battle_picture_key(Battle& b, int key_code, bool yields_character);
}  // namespace cybrawl
