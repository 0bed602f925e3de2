#pragma once
#include "base/battle.h"
namespace cybrawl {
// Ends the running battle at the end of its pass (or a map load at the end of its cells) and
// records why. "Cancel Battle" also ends a tournament and says so in the play-by-play; closing the
// window ends a tournament without a word.
void stop_battle(Battle& b, StopReason why);
}  // namespace cybrawl
