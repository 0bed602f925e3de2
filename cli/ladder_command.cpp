// cybrawl-cli ladder: every bot against every other (or in groups), many battles each, on every
// core; a ranking with ratings. --plan prints the battles as lines for other machines instead.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/file_paths.h"
#include "contest/ladder_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_plan.h"
#include "contest/ladder_run.h"
#include "contest/ladder_standings.h"
#include "contest/results_file.h"
#include "contest/result_standings.h"
#include "contest/tournament.h"
#include "battle/number_settings.h"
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
constexpr size_t kPlanChunk = 64 * 1024;  // bytes of plan lines written at a time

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
    "  --html FILE          also write them as a web page that loads nothing from anywhere\n"
    "  --plan               play nothing: print the battles as JSON lines for run-battles\n"
    "  --results FILE       also write each battle's result line to FILE (as run-battles does) as soon as it\n"
    "                       and every battle before it are done; FILE must be new or empty\n"
    "  --resume             with --results: go on from the results FILE holds, playing only the battles\n"
    "                       without one (a half-written last line is cut off); the ranking is the one an\n"
    "                       uninterrupted ladder gives\n"
    "  --replays DIR        save each battle's replay there as plan-NNNNNN.replay (its plan line)\n"
    "stdout: the ranking (rank, bot, battles, wins, draws, losses, average score share, rating and its\n"
    "        95% interval; CR LF line ends), or with --plan one line per battle\n"
    "exit: 0 done; 1 a map could not be used, fewer than two bots loaded, a battle was not played, or\n"
    "      an output could not be written; 2 usage error\n";

// Filled by the parser, then completed by parse_options and run_ladder_command, which adds the
// loaded bots and maps to `setup`. An empty path means that output was not asked for, and `jobs`
// at 0 means --jobs was not given.
struct Options {
    LadderSetup setup;
    std::string folder;
    std::vector<std::string> files;
    std::vector<std::string> maps;
    std::string csv_file;
    std::string json_file;
    std::string results_file;
    std::string replay_folder;
    std::string html_file;
    int jobs = 0;
    bool plan = false;
    bool resume = false;
};

const CommandText kLadder{kCommand, kLadderUsage};

constexpr WholeNumber kGroupSize{kLadderSmallestGroup, kLadderLargestGroup, "a number of units from 2 to 10"};
constexpr WholeNumber kRoundCount{1, kMostRounds, "a number from 1 to 1000000"};

// hardware_concurrency may return 0 when the count is unknown, which becomes one job. The cap is
// applied while the value is still unsigned, so the cast to int only sees numbers up to kMostJobs.
int default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, static_cast<unsigned>(kMostJobs)));
}

// CLI11 keeps references to the variables bound here and writes them while parsing, so `o` and
// `settings` must outlive the parse. An option that is not given leaves its variable's default in
// place.
void add_options(CLI::App& app, Options& o, BattleSettings& settings) {
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    add_whole_number(app, "--size", o.setup.size, kGroupSize);
    add_whole_number(app, "--rounds", o.setup.rounds, kRoundCount);
    app.add_option("--map", o.maps)
        ->type_name("FILE")
        ->allow_extra_args(false)  // one map each time, so FILEs may follow
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name_of("--map"));
    // Ammo, damage and fuel stay text and are gathered in a BattleSettings, so that parse_options
    // can check them together before they reach the setup.
    app.add_option("--ammo", settings.starting_ammo)->type_name("TEXT");
    app.add_option("--damage", settings.max_damage)->type_name("TEXT");
    app.add_option("--fuel", settings.starting_fuel)->type_name("TEXT");
    add_whole_number(app, "--seed", o.setup.seed, kAnySeed);
    app.add_flag("--tournament-rules", o.setup.tournament_rules);
    add_whole_number(app, "--jobs", o.jobs, kJobCount);
    app.add_option("--csv", o.csv_file)->type_name("FILE")->check(file_name_of("--csv"));
    app.add_option("--json", o.json_file)->type_name("FILE")->check(file_name_of("--json"));
    app.add_option("--html", o.html_file)->type_name("FILE")->check(file_name_of("--html"));
    app.add_flag("--plan", o.plan);
    app.add_option("--results", o.results_file)->type_name("FILE")->check(file_name_of("--results"));
    app.add_flag("--resume", o.resume);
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

    // Asks the parser whether --dir was typed, since these rules concern what the command line
    // holds.
    if (app.count("--dir") > 0 && !o.files.empty()) return usage_error(kLadder, "give either --dir or FILEs, not both", true);
    if (o.resume && o.results_file.empty()) return usage_error(kLadder, "--resume goes on from the file of --results; name it", true);
    // Together with the check above this also excludes --plan with --resume: --resume demands
    // --results, and --results is refused beside --plan.
    if (o.plan && !o.results_file.empty()) return usage_error(kLadder, "--plan plays nothing; give either --plan or --results", true);
    std::string problem = number_settings_problem(settings);
    // The command line is well formed at this point and only a value is wrong, so the usage line
    // is left out.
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

// The plan's lines on stdout, made one at a time, so a long plan starts at once and holds nothing.
int print_plan(const LadderSetup& setup, int total) {
    // Computed once for the whole plan, as every line carries the same id.
    const std::string plan_id = ladder_plan_id(setup);
    std::string out;
    for (int number = 1; number <= total; ++number) {
        out += battle_line_text(battle_line_of(setup, plan_id, planned_battle(setup, number), total)) + "\r\n";
        // Lines pile up until there are 64 KiB of them; the test on `number` lets the last,
        // usually shorter, piece through. Without it the end of the plan would never be written.
        if (out.size() < kPlanChunk && number < total) continue;
        if (!write_stdout(kCommand, out, "the plan")) return 1;
        out.clear();
    }
    return 0;
}

// What the ladder knows of its battles as they finish: the tallies, the --results file.
struct LadderRun {
    std::string plan_id;
    int total = 0;
    // The position in setup.bots; the names given to standings_of_tally follow the same order, so
    // the tally's indexes and the names match.
    std::map<std::string, int> index_of;  // bot name -> ladder order
    LadderTally tally;
    // Battle numbers start at 1, so it has total + 1 slots and slot 0 stands for no battle.
    std::vector<bool> done;  // by battle number, from the --results file; empty when not resuming
    ResultsFile results;
    // Once set it stays set: no further line is appended, no further battle is handed out, and the
    // ladder ends without a ranking.
    bool write_failed = false;
};

// A result of the --results file, counted as if just played; "" or why the ladder cannot go on.
std::string keep_earlier_result(LadderRun& run, const ResultLine& r, const std::string& where) {
    // Compared before the number is used as an index, because a number only has meaning within its
    // own plan. The total must agree as well, since it gives `done` its size.
    if (r.plan != run.plan_id || r.total != run.total)
        return where + ": a result of plan " + r.plan + ", not of this ladder's plan " + run.plan_id +
               "; go on from a results file of the same bots, maps and options";
    // A battle listed twice counts once: the first line wins and later ones are skipped without an
    // error, otherwise its outcome would enter the tally twice.
    if (run.done[static_cast<size_t>(r.number)]) return {};
    run.done[static_cast<size_t>(r.number)] = true;
    add_outcome(run.tally, outcome_of(r, run.index_of));
    return {};
}

// Without --results this succeeds and opens nothing; play_ladder tests the descriptor before each
// append. When resuming, the callback changes `run` during the open call, so plan_id, total,
// index_of, tally and done must be ready beforehand.
bool open_results(const Options& o, LadderRun& run) {
    if (o.results_file.empty()) return true;
    run.results = o.resume ? open_results_to_resume(o.results_file,
                                                    [&run](const ResultLine& r, const std::string& where) {
                                                        return keep_earlier_result(run, r, where);
                                                    })
                           : open_new_results(o.results_file);
    if (run.results.fd >= 0) return true;
    report_failure(kCommand, run.results.error);
    return false;
}

int play_ladder(const Options& o, const KeptFiles& kept, int total) {
    LadderRun run{ladder_plan_id(o.setup), total, {}, start_tally(static_cast<int>(o.setup.bots.size())), {}, {}, false};
    // Must come before open_results, since outcome_of looks up the bots of earlier results in this
    // map.
    for (size_t i = 0; i < o.setup.bots.size(); ++i) run.index_of[o.setup.bots[i].name] = static_cast<int>(i);
    // Sized before open_results, whose callback sets entries in it. Left empty without --resume,
    // which the lambda `done` reads as nothing played yet.
    if (o.resume) run.done.assign(static_cast<size_t>(total) + 1, false);
    if (!open_results(o, run)) return 1;
    auto done = [&run](int number) { return !run.done.empty() && run.done[static_cast<size_t>(number)]; };

    // Progress covers only this run: with 45 battles in all and 12 found in the results file, it
    // counts to 33. An empty `done` takes nothing off.
    const int to_play = total - static_cast<int>(std::count(run.done.begin(), run.done.end(), true));
    LadderProgress progress;
    int played = 0;
    int replays_not_saved = 0;
    // Who met in which battle, kept only for a page that links the replays.
    ReplayLinks replay_links;
    // The folder doubles as the switch for gathering outcomes: it stays empty unless both --html
    // and --replays were given, and then the callback stores none, which spares memory on a long
    // ladder.
    if (!o.html_file.empty()) replay_links.folder = o.replay_folder;
    {
        // Called with each result. The callback holds references to the locals above, so they are
        // declared before the stream and outlive it; the inner block ends the stream before the
        // tally is turned into standings.
        BattleStream stream(kept, o.jobs, [&](const ResultLine& r) {
            LadderOutcome outcome = outcome_of(r, run.index_of);
            add_outcome(run.tally, outcome);
            // Moved only after add_outcome has read it; the two lines cannot change places.
            if (!replay_links.folder.empty()) replay_links.battles.push_back(std::move(outcome));
            // A battle that was not played is still tallied and still gets its result line; the
            // tally's battles_not_played then turns the exit code to 1.
            if (!r.played) report_failure(kCommand, "battle " + std::to_string(r.number) + ": " + r.error);
            if (!r.replay_error.empty()) {
                // A replay that could not be saved does not stop the ladder or change the ranking,
                // only the exit code.
                ++replays_not_saved;
                report_failure(kCommand, "battle " + std::to_string(r.number) + ": " + r.replay_error);
            }
            // After the first failed append nothing more is written, so the error is reported once
            // and no later result lands behind a gap.
            if (run.results.fd >= 0 && !run.write_failed) {
                std::string problem = append_result(run.results, o.results_file, r);
                if (!problem.empty()) report_failure(kCommand, problem);
                run.write_failed = !problem.empty();
            }
            progress.show(++played, to_play);
        }, o.replay_folder);
        // The loop looks at write_failed before each battle, so a results file that can no longer
        // be written stops new ones from being handed out.
        for (int number = 1; number <= total && !run.write_failed; ++number) {
            if (done(number)) continue;
            stream.play(battle_line_of(o.setup, run.plan_id, planned_battle(o.setup, number), total));
        }
        // Every outcome has to be in the tally before the standings are made from it, so the
        // stream is drained first.
        stream.drain();
    }
    progress.end_line();
    close_results(run.results);
    // The ranking is withheld, because the battles not handed out would be missing from it.
    if (run.write_failed) return 1;
    std::vector<std::string> names;
    for (const LadderFile& bot : o.setup.bots) names.push_back(bot.name);
    const LadderStandings standings = standings_of_tally(names, run.tally);
    int status = write_standings(kCommand, standings, o.csv_file, o.json_file);
    // Joined with |= so that the web page is still attempted when the table, CSV or JSON failed,
    // and either failure reaches the exit code.
    status |= write_standings_page(kCommand, standings, o.html_file, replay_links);
    return status != 0 || run.tally.battles_not_played > 0 || replays_not_saved > 0 ? 1 : 0;
}

}  // namespace

// Options are settled first, then bots and maps are loaded, and only then can the battles be
// counted, as their number depends on the bots that loaded. The plan or the battles come last.
int run_ladder_command(const Args& args) {
    Options o;
    o.setup.rounds = kDefaultRounds;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;

    std::vector<std::string> bot_paths = o.files;
    if (o.files.empty() && !list_bots(o.folder, bot_paths)) return 1;
    LadderFiles files = load_ladder_files(bot_paths, ladder_map_paths(o.maps, o.folder));
    // A bot that is left out costs a warning only; the ladder goes on with the others if enough
    // remain. `files.error`, by contrast, ends the command.
    for (const std::string& warning : files.left_out)
        report_failure("ladder", warning + "; left out of the ladder");
    if (!files.error.empty()) {
        report_failure("ladder", files.error);
        return 1;
    }
    o.setup.bots = files.bots;
    o.setup.maps = files.maps;
    // Counted after loading, so bots left out above do not help to fill a battle: --size 4 with
    // three loaded bots stops here.
    if (static_cast<int>(o.setup.bots.size()) < std::max(o.setup.size, kLadderSmallestGroup)) {
        std::fprintf(stderr, "cybrawl-cli ladder: %zu bots loaded; a ladder of battles of %d needs at least %d\n",
                     o.setup.bots.size(), o.setup.size, o.setup.size);
        return 1;
    }

    const long long total = ladder_battle_count(o.setup);
    // Tested while still a long long, because battle numbers are int from here on. With --size 2,
    // 100 bots make 4950 pairings, and 1000000 rounds of them would be 4950000000 battles, above
    // the limit of 2147483647.
    if (total > INT32_MAX) {
        report_failure(kCommand, "the ladder would have " + std::to_string(total) + " battles; a plan holds at most " +
                                     std::to_string(INT32_MAX));
        return 1;
    }
    if (o.plan) return print_plan(o.setup, static_cast<int>(total));
    // Comes after the --plan branch, so printing a plan creates no replay folder, and before any
    // battle, so a folder that cannot be made costs no playing time.
    if (std::string problem = make_replay_folder(o.replay_folder); !problem.empty()) return report_failure(kCommand, problem);
    return play_ladder(o, files.kept, static_cast<int>(total));
}

}  // namespace cybrawl::cli
