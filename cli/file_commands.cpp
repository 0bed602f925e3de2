// Placeholder until the file commands are built.
#include "cli/commands.h"
namespace cybrawl::cli {
int run_encode_command(const Args&) { return 2; }
int run_decode_command(const Args&) { return 2; }
int run_sign_map_command(const Args&) { return 2; }
int run_check_map_command(const Args&) { return 2; }
}  // namespace cybrawl::cli
