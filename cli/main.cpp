/*
 * Runs one command line from start to exit code. `main` wraps `run` in the handlers for
 * exceptions, and `run` matches the first argument against a table of functions and hands the
 * remaining arguments to the one found. The command's return value becomes the exit code unless
 * the final flush of stdout fails.
 */
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "base/escaped_text.h"
#include "cli/commands.h"

namespace {

const char kUsage[] =
    "usage: cybrawl-cli COMMAND [options]\n"
    "commands:\n"
    "  battle [options] ENTRY...   play a headless battle, summary on stdout\n"
    "  tournament [options]        knock-out of every AI file in a folder, tournament summary on stdout\n"
    "  ladder [options] [FILE...]  round robin with ratings, on every core; --plan prints battle lines\n"
    "  run-battles                 battle lines (JSON) on stdin -> result lines on stdout\n"
    "  rank RESULTS...             result lines -> the ladder's ranking\n"
    "  encode PROGRAM.txt OUT.ai   plain program text -> AI file\n"
    "  decode FILE.ai              AI file -> program text on stdout\n"
    "  check PROGRAM...            FILE:LINE: message for each problem of a program\n"
    "  sign-map IN OUT             write IN as the map editor's \"Save Changes\" would\n"
    "  check-map FILE              exit 0 when the map's checksum holds\n"
    "  lsp                         language server for editors on stdin/stdout\n"
    "  replay FILE                 a replay's description and summary; --verify plays it again\n"
    "run 'cybrawl-cli COMMAND --help' for a command's options\n";

using CommandFunction = int (*)(const cybrawl::cli::Args&);

// Searched from the top by exact name. The usage text above is separate, so a new command needs an
// entry in both.
const std::pair<const char*, CommandFunction> kCommands[] = {
    {"battle", cybrawl::cli::run_battle_command},
    {"tournament", cybrawl::cli::run_tournament_command},
    {"ladder", cybrawl::cli::run_ladder_command},
    {"run-battles", cybrawl::cli::run_run_battles_command},
    {"rank", cybrawl::cli::run_rank_command},
    {"encode", cybrawl::cli::run_encode_command},
    {"decode", cybrawl::cli::run_decode_command},
    {"sign-map", cybrawl::cli::run_sign_map_command},
    {"check", cybrawl::cli::run_check_command},
    {"check-map", cybrawl::cli::run_check_map_command},
    {"lsp", cybrawl::cli::run_lsp_command},
    {"replay", cybrawl::cli::run_replay_command},
};

int run(int argc, char** argv) {
    using namespace cybrawl::cli;
    // Also guards `argv + 2` below: with exactly one argument that equals `argv + argc` and `args`
    // is empty.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    // Help that was asked for goes to stdout with exit 0, while usage shown because of a mistake
    // goes to stderr with exit 2.
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (const auto& [name, run_command] : kCommands)
        if (command == name) return run_command(args);
    // The name is echoed as typed, so its control characters are escaped before they reach a
    // terminal.
    std::fprintf(stderr, "cybrawl-cli: unknown command '%s'\n%s", cybrawl::escape_controls(command).c_str(), kUsage);
    return 2;
}

}  // namespace

// Whatever escapes a command ends it with one line and exit 1, never an abort.
int main(int argc, char** argv) {
    try {
        int code = run(argc, argv);
        // Output is buffered, so a full disk may show up only here. A command that already failed
        // keeps its own code.
        if (std::fflush(stdout) != 0 && code == 0) {
            std::fputs("cybrawl-cli: cannot write to stdout\n", stderr);
            return 1;
        }
        return code;
    } catch (const std::bad_alloc&) {
        // `bad_alloc` derives from `std::exception`, so its handler must come first; it prints a
        // fixed text and builds no string.
        std::fputs("cybrawl-cli: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cybrawl-cli: %s\n", e.what());
    } catch (...) {
        std::fputs("cybrawl-cli: unexpected failure\n", stderr);
    }
    // Reached only from the handlers above, since the `try` block returns on both of its paths.
    return 1;
}
