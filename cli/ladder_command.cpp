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
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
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
    "  --replays DIR        save each battle's replay there as plan-NNNNNN.replay (its plan line)\n"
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
    std::string replay_folder;
    int jobs = 0;
    bool plan = false;
};

const CommandText kLadder{kCommand, kLadderUsage};

constexpr WholeNumber kGroupSize{kLadderSmallestGroup, kLadderLargestGroup, "a number of units from 2 to 10"};
constexpr WholeNumber kRoundCount{1, kMostRounds, "a number from 1 to 1000000"};

int default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, static_cast<unsigned>(kMostJobs)));
}

void add_options(CLI::App& app, Options& o, BattleSettings& settings) {
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    add_whole_number(app, "--size", o.setup.size, kGroupSize);
    add_whole_number(app, "--rounds", o.setup.rounds, kRoundCount);
    app.add_option("--map", o.maps)
        ->type_name("FILE")
        ->allow_extra_args(false)  // one map each time, so FILEs may follow
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name_of("--map"));
    app.add_option("--ammo", settings.starting_ammo)->type_name("TEXT");
    app.add_option("--damage", settings.max_damage)->type_name("TEXT");
    app.add_option("--fuel", settings.starting_fuel)->type_name("TEXT");
    add_whole_number(app, "--seed", o.setup.seed, kAnySeed);
    app.add_flag("--tournament-rules", o.setup.tournament_rules);
    add_whole_number(app, "--jobs", o.jobs, kJobCount);
    app.add_option("--csv", o.csv_file)->type_name("FILE")->check(file_name_of("--csv"));
    app.add_option("--json", o.json_file)->type_name("FILE")->check(file_name_of("--json"));
    app.add_flag("--plan", o.plan);
    app.add_option("--replays", o.replay_folder)->type_name("DIR")->check(file_name_of("--replays"));
    app.add_option("FILE", o.files)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a bot's file name is empty"));
}

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    BattleSettings settings;
    CLI::App app;
    set_up_parser(app);
    add_options(app, o, settings);
    if (int code = parse_command_line(app, args, kLadder); code >= 0) return code;

    if (app.count("--dir") > 0 && !o.files.empty()) return usage_error(kLadder, "give either --dir or FILEs, not both", true);
    std::string problem = check_number_settings(settings);
    if (!problem.empty()) return usage_error(kLadder, problem, false);
    o.setup.starting_ammo = settings.starting_ammo;
    o.setup.max_damage = settings.max_damage;
    o.setup.starting_fuel = settings.starting_fuel;
    if (o.jobs == 0) o.jobs = default_jobs();
    return -1;
}

// Every AI file of `folder`, by path; false after naming on stderr why they cannot be listed.
bool list_bots(const std::string& folder, std::vector<std::string>& paths) {
    AiFileList listed = list_ai_files(folder);
    if (!listed.ok) {
        report_failure("ladder", listed.error);
        return false;
    }
    for (const std::string& name : listed.names) paths.push_back(resolve_path(folder, name));
    return true;
}

// The --map files by path, else the default map ("" for the built-in one).
std::vector<std::string> map_paths_of(const Options& o) {
    std::vector<std::string> paths;
    for (const std::string& map : o.maps) paths.push_back(resolve_path(o.folder, map));
    if (paths.empty()) {
        BattleSettings settings;
        use_default_map(settings, o.folder);
        paths.push_back(settings.map_file.empty() ? std::string() : resolve_path(o.folder, settings.map_file));
    }
    return paths;
}

}  // namespace

int run_ladder_command(const Args& args) {
    Options o;
    o.setup.rounds = kDefaultRounds;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;

    std::vector<std::string> bot_paths = o.files;
    if (o.files.empty() && !list_bots(o.folder, bot_paths)) return 1;
    LadderFiles files = load_ladder_files(bot_paths, map_paths_of(o));
    for (const std::string& warning : files.left_out)
        report_failure("ladder", warning + "; left out of the ladder");
    if (!files.error.empty()) {
        report_failure("ladder", files.error);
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

    if (std::string problem = make_replay_folder(o.replay_folder); !problem.empty()) return report_failure("ladder", problem);
    LadderProgress progress;
    const cybrawl::LadderProgress show = [&progress](int done, int total) { progress.show(done, total); };
    std::vector<ResultLine> results = play_battle_lines(lines, files.kept, o.jobs, show, o.replay_folder);
    progress.end_line();
    int not_played = 0;
    for (const ResultLine& r : results) {
        if (!r.replay_error.empty()) {
            ++not_played;
            report_failure("ladder", "battle " + std::to_string(r.number) + ": " + r.replay_error);
        }
        if (r.played) continue;
        ++not_played;
        report_failure("ladder", "battle " + std::to_string(r.number) + ": " + r.error);
    }
    int status = write_standings(kCommand, standings_of(results), o.csv_file, o.json_file);
    return status != 0 || not_played > 0 ? 1 : 0;
}

}  // namespace cybrawl::cli
