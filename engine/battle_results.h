#pragma once
#include <string>
#include "engine/battle.h"
namespace cybrawl {
void finish_battle(Battle& b);
// "Save to file": summary text + CR LF, replacing the file. Returns "" or an error message.
std::string save_summary(const Battle& b, const std::string& path);
}  // namespace cybrawl
