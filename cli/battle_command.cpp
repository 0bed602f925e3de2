// Placeholder until the battle command is built.
#include "cli/commands.h"
namespace cybrawl::cli {
int run_battle_command(const Args&) { return 2; }
}  // namespace cybrawl::cli
