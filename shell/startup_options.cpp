/*
 * Turns the argument list into one decision about what the program is to do, without touching the
 * display or the file system. The arguments pass first through a filter that drops those meant for
 * Qt, then through a chain of checks in which the first match decides. Every problem comes back as
 * a Refused result with its text, so the caller has no exception to handle.
 */
#include "shell/startup_options.h"

namespace cybrawl::shell {

const char* const kStartupUsage =
    "usage: cybrawl [FOLDER]   the game, working in FOLDER (default: ~/Cybrawl)\n"
    "       cybrawl FILE.replay  the game showing that replay\n"
    "       cybrawl --help     this text\n"
    "       cybrawl --version  the game's version\n"
    "       cybrawl --screenshot SCREEN FILE.png [FOLDER]\n"
    "A folder whose name starts with \"-\" is given as ./-NAME.\n";

namespace {

// A lone "-" is too short to count as an option and so passes as a folder name.
bool is_option(const std::string& arg) { return arg.size() > 1 && arg.front() == '-'; }

// Qt's own options, which QApplication takes off the command line itself.
constexpr const char* kQtOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                               "-style", "-stylesheet", "-qwindowgeometry", "-qwindowtitle",
                                               "-qwindowicon", "-geometry", "-title", "-display", "-session"};
constexpr const char* kQtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

// Names are listed with one dash but also match with two, so "-style" and "--style" are both
// found.
bool among(const std::string& arg, const auto& names) {
    for (const char* name : names)
        if (arg == name || arg == std::string("-") + name) return true;
    return false;
}

// The arguments with Qt's options and their values taken out.
std::vector<std::string> game_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> left;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The extra step skips the option's value: "-style fusion maps" leaves only "maps". When
        // the value is missing, the index just runs past the end and the loop stops.
        if (among(args[i], kQtOptionsWithValue)) ++i;
        else if (!among(args[i], kQtFlags)) left.push_back(args[i]);
    }
    return left;
}

StartupOptions refused(std::string problem) {
    StartupOptions options;
    options.action = StartupAction::Refused;
    options.problem = std::move(problem);
    return options;
}

}  // namespace

StartupOptions read_startup_options(const std::vector<std::string>& all_args) {
    const std::vector<std::string> args = game_arguments(all_args);
    StartupOptions options;
    // Nothing left means plain play in the default folder, and it also makes front() below valid.
    if (args.empty()) return options;
    const std::string& first = args.front();
    // Checked before the other options and only in first place, so its arguments are taken as they
    // stand, even one that begins with a dash. Three arguments leave out the folder, four include
    // it.
    if (first == "--screenshot") {
        if (args.size() < 3 || args.size() > 4) return refused("--screenshot takes SCREEN FILE.png [FOLDER]");
        options.action = StartupAction::Screenshot;
        options.screenshot.assign(args.begin() + 1, args.end());
        return options;
    }
    // --help wins wherever it stands, so a player asking for help gets it.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") return StartupOptions{StartupAction::Help, {}, {}, {}};
    for (const std::string& arg : args)
        if (arg == "--version") {
            // "--version" must stand alone after Qt's options are gone, so "--version maps" is
            // refused while "--version -style fusion" is accepted.
            if (args.size() > 1) return refused("--version takes nothing else");
            return StartupOptions{StartupAction::Version, {}, {}, {}};
        }
    // Runs after the known options have returned, so whatever still looks like an option is
    // unknown and cannot slip through as a folder.
    for (const std::string& arg : args)
        if (is_option(arg)) return refused("unknown option " + arg);
    if (args.size() > 1) return refused("one folder at most");
    options.folder = first;
    return options;
}

}  // namespace cybrawl::shell
