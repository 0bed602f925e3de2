// Every command's options go through CLI11; what a player sees of it keeps the house's shape: one
// line naming the problem (then the usage line when the command line itself is malformed) and exit
// 2, or the command's own help text on stdout and exit 0.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

#include "cli/commands.h"

namespace cybrawl::cli {

struct CommandText {
    std::string name;  // as typed after cybrawl-cli
    std::string help;  // the --help text; its first line is the usage line
};

// "cybrawl-cli NAME: MESSAGE" on stderr, then the usage line when `show_usage`; returns 2.
int usage_error(const CommandText& command, const std::string& message, bool show_usage);

// "cybrawl-cli NAME: MESSAGE" on stderr; returns 1. Every message of the command line goes out
// through here or usage_error, with the control characters of the names it holds escaped.
int report_failure(std::string_view command, std::string_view message);

// A parser as every command has it: --help and -h, the last of a repeated option wins (options
// that gather several values say so), and what no option takes is left for parse_command_line.
void set_up_parser(CLI::App& app);

// Parses `args` with `app`: -1 when the command goes on, 0 after the help, 2 after a usage error.
int parse_command_line(CLI::App& app, const Args& args, const CommandText& command);

}  // namespace cybrawl::cli
