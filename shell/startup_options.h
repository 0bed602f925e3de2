// What the command line of `cybrawl` asks for, read before Qt opens a display so that --help and
// --version work without one, and so no option is ever taken for a folder name.
#pragma once

#include <string>
#include <vector>

namespace cybrawl::shell {

enum class StartupAction { Play, Help, Version, Screenshot, Refused };

struct StartupOptions {
    StartupAction action = StartupAction::Play;
    std::string folder;                   // Play: the working folder, "" for the default
    std::vector<std::string> screenshot;  // Screenshot: SCREEN FILE.png [FOLDER]
    std::string problem;                  // Refused: what is wrong, for the usage message
};

// `args` without the program name.
StartupOptions read_startup_options(const std::vector<std::string>& args);

extern const char* const kStartupUsage;

}  // namespace cybrawl::shell
