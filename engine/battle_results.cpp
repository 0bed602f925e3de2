// Placeholder until this operation is built.
#include "engine/battle_results.h"
namespace cybrawl {
void finish_battle(Battle&) {}
std::string save_summary(const Battle&, const std::string&) { return {}; }
}  // namespace cybrawl
