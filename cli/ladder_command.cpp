// cybrawl-cli ladder: every bot against every other (or in groups), many battles each, on every
// core; a ranking with ratings. --plan prints the battles as lines for other machines instead.
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/file_paths.h"
#include "contest/ladder_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_plan.h"
#include "contest/ladder_run.h"
#include "contest/result_standings.h"
#include "contest/tournament.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/ladder_output.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "ladder";
constexpr int kDefaultRounds = 10;
constexpr uint64_t kMostRounds = 1000000;

const char kLadderUsage[] =
    "usage: cybrawl-cli ladder [options] [FILE...]\n"
    "Plays every pairing of the bots (or groups of --size bots) --rounds times and ranks them.\n"
    "  FILE...              the bots' AI files (default: every *.ai file of --dir)\n"
    "  --dir DIR            folder of the bots and of relative map names (default: the current directory)\n"
    "  --size N             units in each battle, 2..10 (default 2). With 2, every pairing meets once a round,\n"
    "                       swapping start positions every time all maps have been played. With more, each\n"
    "                       round seats the bots in a circle shuffled from the seed and every bot starts one\n"
    "                       battle with the N - 1 after it: N battles a bot a round, one from each position\n"
    "  --rounds K           battles of each pairing, or rounds of groups (default 10)\n"
    "  --map FILE           battle map; give several to take them in turn by round (default: default.dat\n"
    "                       of --dir, else the built-in one)\n"
    "  --ammo TEXT          Starting Ammo text      (default \"30\")\n"
    "  --damage TEXT        Maximum Damage text     (default \"10\", at most 2 characters)\n"
    "  --fuel TEXT          Starting Fuel text      (default \"2500\")\n"
    "  --seed N             seed of the ladder (default: the program's fixed seed); each battle's seed\n"
    "                       comes from it and the battle's round, map and bots\n"
    "  --tournament-rules   play every battle as a tournament battle (friends' codes scan as enemies)\n"
    "  --jobs J             battles played at once (default: the number of cores); the output is the same\n"
    "                       for every J\n"
    "  --csv FILE           also write the ranking and the pairings' results as CSV\n"
    "  --json FILE          also write them as JSON\n"
    "  --plan               play nothing: print the battles as JSON lines for run-battles\n"
    "stdout: the ranking (rank, bot, battles, wins, draws, losses, average score share, rating and its\n"
    "        95% interval; CR LF line ends), or with --plan one line per battle\n"
    "exit: 0 done; 1 a map could not be used, fewer than two bots loaded, a battle was not played, or\n"
    "      an output could not be written; 2 usage error\n";

struct Options {
    LadderSetup setup;
    std::string folder;
    std::vector<std::string> files;
    std::vector<std::string> maps;
    std::string csv_file;
    std::string json_file;
    int jobs = 0;
    bool plan = false;
};

int usage_error(const std::string& message, bool show_usage) {
    std::fprintf(stderr, "cybrawl-cli ladder: %s\n", message.c_str());
    if (show_usage) std::fputs(kLadderUsage, stderr);
    return 2;
}

int default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, static_cast<unsigned>(kMostJobs)));
}

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    BattleSettings settings;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kLadderUsage, stdout);
            return 0;
        }
        if (a == "--plan" || a == "--tournament-rules") {
            (a == "--plan" ? o.plan : o.setup.tournament_rules) = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            o.files.push_back(a);
            continue;
        }
        const bool takes_value = a == "--dir" || a == "--size" || a == "--rounds" || a == "--map" || a == "--ammo" ||
                                 a == "--damage" || a == "--fuel" || a == "--seed" || a == "--jobs" || a == "--csv" ||
                                 a == "--json";
        if (!takes_value) return usage_error("unknown option '" + a + "'", true);
        if (i + 1 >= args.size()) return usage_error(a + " needs a value", true);
        const std::string& text = args[++i];
        uint64_t number = 0;
        if (a == "--dir") o.folder = text;
        if (a == "--map") o.maps.push_back(text);
        if (a == "--ammo") settings.starting_ammo = text;
        if (a == "--damage") settings.max_damage = text;
        if (a == "--fuel") settings.starting_fuel = text;
        if (a == "--csv") o.csv_file = text;
        if (a == "--json") o.json_file = text;
        if (a == "--seed" && !parse_whole_number(text, o.setup.seed))
            return usage_error("--seed needs a whole number, got '" + text + "'", false);
        if (a == "--size") {
            if (!parse_whole_number(text, number) || number < kLadderSmallestGroup || number > kLadderLargestGroup)
                return usage_error("--size needs a number of units from 2 to 10, got '" + text + "'", false);
            o.setup.size = static_cast<int>(number);
        }
        if (a == "--rounds") {
            if (!parse_whole_number(text, number) || number < 1 || number > kMostRounds)
                return usage_error("--rounds needs a number from 1 to 1000000, got '" + text + "'", false);
            o.setup.rounds = static_cast<int>(number);
        }
        if (a == "--jobs") {
            if (!parse_whole_number(text, number) || number < 1 || number > kMostJobs)
                return usage_error("--jobs needs a number from 1 to 256, got '" + text + "'", false);
            o.jobs = static_cast<int>(number);
        }
    }
    if (!o.folder.empty() && !o.files.empty()) return usage_error("give either --dir or FILEs, not both", true);
    std::string problem = check_number_settings(settings);
    if (!problem.empty()) return usage_error(problem, false);
    o.setup.starting_ammo = settings.starting_ammo;
    o.setup.max_damage = settings.max_damage;
    o.setup.starting_fuel = settings.starting_fuel;
    if (o.jobs == 0) o.jobs = default_jobs();
    return -1;
}

}  // namespace

int run_ladder_command(const Args& args) {
    Options o;
    o.setup.rounds = kDefaultRounds;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;

    std::vector<std::string> bot_paths = o.files;
    if (o.files.empty()) {
        AiFileList listed = list_ai_files(o.folder);
        if (!listed.ok) {
            std::fprintf(stderr, "cybrawl-cli ladder: %s\n", listed.error.c_str());
            return 1;
        }
        for (const std::string& name : listed.names) bot_paths.push_back(resolve_path(o.folder, name));
    }
    std::vector<std::string> map_paths;
    for (const std::string& map : o.maps) map_paths.push_back(resolve_path(o.folder, map));
    if (map_paths.empty()) {
        BattleSettings settings;
        use_default_map(settings, o.folder);
        map_paths.push_back(settings.map_file.empty() ? std::string() : resolve_path(o.folder, settings.map_file));
    }

    LadderFiles files = load_ladder_files(bot_paths, map_paths);
    for (const std::string& warning : files.left_out)
        std::fprintf(stderr, "cybrawl-cli ladder: %s; left out of the ladder\n", warning.c_str());
    if (!files.error.empty()) {
        std::fprintf(stderr, "cybrawl-cli ladder: %s\n", files.error.c_str());
        return 1;
    }
    o.setup.bots = files.bots;
    o.setup.maps = files.maps;
    if (static_cast<int>(o.setup.bots.size()) < std::max(o.setup.size, kLadderSmallestGroup)) {
        std::fprintf(stderr, "cybrawl-cli ladder: %zu bots loaded; a ladder of battles of %d needs at least %d\n",
                     o.setup.bots.size(), o.setup.size, o.setup.size);
        return 1;
    }

    const std::string plan_id = ladder_plan_id(o.setup);
    const std::vector<LadderBattle> plan = plan_ladder(o.setup);
    std::vector<BattleLine> lines;
    lines.reserve(plan.size());
    for (const LadderBattle& battle : plan) lines.push_back(battle_line_of(o.setup, plan_id, battle, static_cast<int>(plan.size())));

    if (o.plan) {
        std::string out;
        for (const BattleLine& line : lines) out += battle_line_text(line) + "\r\n";
        return write_stdout(kCommand, out, "the plan") ? 0 : 1;
    }

    LadderProgress progress;
    std::vector<ResultLine> results =
        play_battle_lines(lines, files.kept, o.jobs, [&progress](int done, int total) { progress.show(done, total); });
    progress.end_line();
    int not_played = 0;
    for (const ResultLine& r : results) {
        if (r.played) continue;
        ++not_played;
        std::fprintf(stderr, "cybrawl-cli ladder: battle %d: %s\n", r.number, r.error.c_str());
    }
    int status = write_standings(kCommand, standings_of(results), o.csv_file, o.json_file);
    return status != 0 || not_played > 0 ? 1 : 0;
}

}  // namespace cybrawl::cli
