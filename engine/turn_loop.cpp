// Placeholder until this operation is built.
#include "engine/turn_loop.h"
namespace cybrawl {
void run_battle(Battle&) {}
void cancel_battle(Battle&) {}
void battle_picture_key(Battle&, int, bool) {}
}  // namespace cybrawl
