// Runs the built cybrawl-cli as a player would from a shell and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace cybrawl::testing {

struct CliResult {
    int exit_code;
    std::string out;
    std::string err;
};

// Runs inside `scratch`, so relative paths name its files. `arguments` go to the shell as written
// (quote paths yourself); stdout and stderr are caught in files of `scratch`.
inline CliResult run_cli(const TempFolder& scratch, const std::string& arguments) {
    const std::string out = scratch.file("cli-stdout.bin");
    const std::string err = scratch.file("cli-stderr.txt");
    const std::string command = "cd '" + scratch.path() + "' && '" + CYBRAWL_CLI_PATH + "' " + arguments + " >'" +
                                out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(out), read_bytes(err)};
}

}  // namespace cybrawl::testing
