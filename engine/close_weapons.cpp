// Placeholder until this operation is built.
#include "engine/close_weapons.h"
namespace cybrawl {
void execute_close_weapons(Battle&) {}
}  // namespace cybrawl
