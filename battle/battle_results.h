#pragma once
#include <string>
#include "base/battle.h"
namespace cybrawl {
// Scores and ranks the units, writes the results block and completes the summary text; in a
// tournament also feeds the winners back and appends to the tournament's file and text.
void finish_battle(Battle& b);
// "Save to file": summary text + CR LF, replacing the file. A relative path is taken in the
// working folder. Returns "" or an error message.
std::string save_summary(const Battle& b, const std::string& path);
}  // namespace cybrawl
