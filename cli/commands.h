// The commands of cybrawl-cli. Each takes the arguments after its name and returns the exit code:
// 0 done, 1 a file could not be read / a map failed its check, 2 usage error.
#pragma once

#include <string>
#include <vector>

namespace cybrawl::cli {

using Args = std::vector<std::string>;

int run_battle_command(const Args& args);
int run_tournament_command(const Args& args);
int run_ladder_command(const Args& args);
int run_run_battles_command(const Args& args);
int run_rank_command(const Args& args);
int run_encode_command(const Args& args);
int run_decode_command(const Args& args);
int run_sign_map_command(const Args& args);
int run_check_map_command(const Args& args);
int run_check_command(const Args& args);
int run_lsp_command(const Args& args);
int run_replay_command(const Args& args);

}  // namespace cybrawl::cli
