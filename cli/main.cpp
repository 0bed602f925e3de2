#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "cli/commands.h"

namespace {

const char kUsage[] =
    "usage: cybrawl-cli COMMAND [options]\n"
    "commands:\n"
    "  battle [options] ENTRY...   play a headless battle, summary on stdout\n"
    "  tournament [options]        knock-out of every AI file in a folder, tournament summary on stdout\n"
    "  encode PROGRAM.txt OUT.ai   plain program text -> AI file\n"
    "  decode FILE.ai              AI file -> program text on stdout\n"
    "  check PROGRAM...            FILE:LINE: message for each problem of a program\n"
    "  sign-map IN OUT             write IN as the map editor's \"Save Changes\" would\n"
    "  check-map FILE              exit 0 when the map's checksum holds\n"
    "run 'cybrawl-cli COMMAND --help' for a command's options\n";

int run(int argc, char** argv) {
    using namespace cybrawl::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "battle") return run_battle_command(args);
    if (command == "tournament") return run_tournament_command(args);
    if (command == "encode") return run_encode_command(args);
    if (command == "decode") return run_decode_command(args);
    if (command == "sign-map") return run_sign_map_command(args);
    if (command == "check") return run_check_command(args);
    if (command == "check-map") return run_check_map_command(args);
    std::fprintf(stderr, "cybrawl-cli: unknown command '%s'\n%s", command.c_str(), kUsage);
    return 2;
}

}  // namespace

// Whatever escapes a command ends it with one line and exit 1, never an abort.
int main(int argc, char** argv) {
    try {
        int code = run(argc, argv);
        if (std::fflush(stdout) != 0 && code == 0) {
            std::fputs("cybrawl-cli: cannot write to stdout\n", stderr);
            return 1;
        }
        return code;
    } catch (const std::bad_alloc&) {
        std::fputs("cybrawl-cli: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cybrawl-cli: %s\n", e.what());
    } catch (...) {
        std::fputs("cybrawl-cli: unexpected failure\n", stderr);
    }
    return 1;
}
