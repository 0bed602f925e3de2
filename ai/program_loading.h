#pragma once
#include "engine/battle.h"
namespace cybrawl {
// Decodes every unit's AI file into its program; sets battle_list_count.
void load_ai_files(Battle& b);
}  // namespace cybrawl
