// cybrawl-cli sprt: is a new version of a bot stronger than the old one? Pairs of battles until the
// sequential test can say, with the error rates asked for.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/escaped_text.h"
#include "base/file_paths.h"
#include "contest/ladder_files.h"
#include "contest/sprt_match.h"
#include "contest/tournament.h"
#include "battle/number_settings.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/ladder_output.h"
#include "cli/option_checks.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "sprt";
// H0 shares the value 1 with failures such as a bot that cannot be loaded, so a script must look
// at stdout to tell them apart. The value 2 is left to usage errors.
constexpr int kExitH1 = 0;
constexpr int kExitH0 = 1;
constexpr int kExitUndecided = 3;
constexpr uint64_t kDefaultMostBattles = 20000;

const char kSprtUsage[] =
    "usage: cybrawl-cli sprt NEW OLD [--vs FILE...|--dir D] --elo0 A --elo1 B [options]\n"
    "Plays NEW against OLD (and both against a field) in pairs of battles until a sequential test\n"
    "decides between H0, NEW is A Elo stronger than OLD, and H1, it is B stronger.\n"
    "  NEW OLD              the two bots' AI files\n"
    "  --vs FILE            a bot of the field; give several for more\n"
    "  --dir DIR            every *.ai file of DIR but NEW and OLD is the field; relative map names are\n"
    "                       looked up there\n"
    "  --elo0 A             Elo gap of H0 (usually 0)\n"
    "  --elo1 B             Elo gap of H1, larger than A (say 5 to 50)\n"
    "  --alpha P            chance of taking H1 when H0 holds, 0..0.5 (default 0.05)\n"
    "  --beta P             chance of taking H0 when H1 holds, 0..0.5 (default 0.05)\n"
    "  --max-battles M      stop undecided after M battles (default 20000)\n"
    "  --map FILE           battle map; give several to take them in turn (default: default.dat of --dir,\n"
    "                       else the built-in one)\n"
    "  --ammo TEXT          Starting Ammo text      (default \"30\")\n"
    "  --damage TEXT        Maximum Damage text     (default \"10\", at most 2 characters)\n"
    "  --fuel TEXT          Starting Fuel text      (default \"2500\")\n"
    "  --seed N             seed of the test (default: the program's fixed seed)\n"
    "  --tournament-rules   play every battle as a tournament battle\n"
    "  --jobs J             battles played at once (default: the number of cores); the decision is the\n"
    "                       same for every J\n"
    "A pair against OLD is NEW-OLD and OLD-NEW from one seed; a pair against a field bot is NEW and OLD\n"
    "each against it from the same start position and seed.\n"
    "stderr: the progress, when it is a terminal\n"
    "stdout: battles, points, the Elo gap with its 95% interval, the log-likelihood ratio and its bounds,\n"
    "        and the decision\n"
    "exit: 0 H1 accepted; 1 H0 accepted, or a bot or map could not be used or a battle was not played;\n"
    "      2 usage error; 3 --max-battles reached undecided\n";

const CommandText kSprt{kCommand, kSprtUsage};

// The least is one pair, and half of the most, 1000000000 pairs, still fits the int that play_sprt
// is given.
constexpr WholeNumber kBattleCount{2, 2000000000, "a number of battles from 2 to 2000000000"};

struct Options {
    SprtSettings test;
    // parse_options refuses any count but two, so the code after it uses indexes 0 and 1 without
    // checking.
    std::vector<std::string> bots;  // NEW, OLD
    std::vector<std::string> field;
    std::vector<std::string> maps;
    std::string folder;
    BattleSettings settings;
    uint64_t seed = Random::kDefaultSeed;
    bool tournament_rules = false;
    // 0 means not given; parse_options then puts the number of cores here.
    int jobs = 0;
    uint64_t most_battles = kDefaultMostBattles;
};

void add_options(CLI::App& app, Options& o) {
    // Each --vs takes a single value, so in "--vs a.ai new.ai old.ai" the last two words are left
    // for NEW and OLD. The TakeAll policy gathers the values of repeated options. --map below
    // works in the same way.
    app.add_option("--vs", o.field)
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name_of("--vs"));
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    app.add_option("--elo0", o.test.elo0)->type_name("A")->required();
    app.add_option("--elo1", o.test.elo1)->type_name("B")->required();
    app.add_option("--alpha", o.test.alpha)->type_name("P");
    app.add_option("--beta", o.test.beta)->type_name("P");
    add_whole_number(app, "--max-battles", o.most_battles, kBattleCount);
    app.add_option("--map", o.maps)
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name_of("--map"));
    // The three settings are kept as text here; number_settings_problem judges them after parsing.
    app.add_option("--ammo", o.settings.starting_ammo)->type_name("TEXT");
    app.add_option("--damage", o.settings.max_damage)->type_name("TEXT");
    app.add_option("--fuel", o.settings.starting_fuel)->type_name("TEXT");
    add_whole_number(app, "--seed", o.seed, kAnySeed);
    app.add_flag("--tournament-rules", o.tournament_rules);
    add_whole_number(app, "--jobs", o.jobs, kJobCount);
    // Takes any number of file names at this stage; the demand for exactly two is made in
    // parse_options.
    app.add_option("BOT", o.bots)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a bot's file name is empty"));
}

// "" or what is wrong with the test's numbers.
std::string test_problem(const SprtSettings& t) {
    // Infinite and not-a-number values are refused first, since a comparison such as fabs(x) >
    // 1000 is false for not-a-number and would let it pass.
    if (!std::isfinite(t.elo0) || !std::isfinite(t.elo1) || std::fabs(t.elo0) > 1000 || std::fabs(t.elo1) > 1000)
        return "--elo0 and --elo1 need Elo gaps from -1000 to 1000";
    // Equal gaps are refused as well: the two hypotheses would be the same and the test would have
    // nothing to tell apart.
    if (!(t.elo0 < t.elo1)) return "--elo1 must be larger than --elo0";
    // Written as a negated condition so that not-a-number is refused too. Both ends are excluded:
    // 0 and 0.5 do not pass.
    for (double p : {t.alpha, t.beta})
        if (!(p > 0 && p < 0.5)) return "--alpha and --beta need a chance between 0 and 0.5";
    return "";
}

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    CLI::App app;
    set_up_parser(app);
    add_options(app, o);
    // Has to run before the checks below, which look at the values and counts it fills in.
    if (int code = parse_command_line(app, args, kSprt); code >= 0) return code;
    if (o.bots.size() != 2) return usage_error(kSprt, "name the new bot and the old bot", true);
    if (app.count("--dir") > 0 && !o.field.empty()) return usage_error(kSprt, "give either --dir or --vs, not both", true);
    std::string problem = test_problem(o.test);
    if (problem.empty()) problem = number_settings_problem(o.settings);
    if (!problem.empty()) return usage_error(kSprt, problem, false);
    if (o.jobs == 0) {
        // The standard library may answer 0 when it cannot tell the number of cores; one job is
        // used then. A large machine is held to kMostJobs, the same ceiling for the default as its
        // name sets for jobs.
        const unsigned cores = std::thread::hardware_concurrency();
        o.jobs = cores == 0 ? 1 : static_cast<int>(std::min(cores, static_cast<unsigned>(kMostJobs)));
    }
    return -1;
}

// The field's paths: --vs as given, or --dir's AI files but those named as NEW or OLD.
bool field_paths(const Options& o, std::vector<std::string>& paths) {
    // Without --dir the field is the --vs list, which may be empty. With it, the listed names are
    // compared with plan_name of NEW and OLD, not with their paths as typed, so neither bot also
    // joins the field.
    if (o.folder.empty()) {
        paths = o.field;
        return true;
    }
    AiFileList listed = list_ai_files(o.folder);
    if (!listed.ok) {
        report_failure(kCommand, listed.error);
        return false;
    }
    for (const std::string& name : listed.names)
        if (name != plan_name(o.bots[0]) && name != plan_name(o.bots[1])) paths.push_back(resolve_path(o.folder, name));
    return true;
}

// The bot of `path` among those that loaded, or nullptr after saying why it did not.
const LadderFile* loaded_bot(const LadderFiles& files, const std::string& path) {
    for (const LadderFile& bot : files.bots)
        if (bot.name == plan_name(path)) return &bot;
    report_failure(kCommand, "cannot use " + path);
    return nullptr;
}

// Reads the bots and maps into `setup` and `files`; false after saying what could not be used.
bool load_match(const Options& o, SprtSetup& setup, LadderFiles& files) {
    // NEW and OLD are loaded in one call with the field, ahead of it, and are found again by name
    // afterwards.
    std::vector<std::string> paths = o.bots;
    std::vector<std::string> field;
    if (!field_paths(o, field)) return false;
    paths.insert(paths.end(), field.begin(), field.end());
    files = load_ladder_files(paths, ladder_map_paths(o.maps, o.folder));
    // A field bot that was left out costs only a message and the match goes on without it; for NEW
    // or OLD the lookups below end the command.
    for (const std::string& warning : files.left_out) report_failure(kCommand, warning);
    if (!files.error.empty()) {
        report_failure(kCommand, files.error);
        return false;
    }
    const LadderFile* new_bot = loaded_bot(files, o.bots[0]);
    // OLD is looked up only when NEW was found, so one run names at most one of them as unusable.
    const LadderFile* old_bot = new_bot ? loaded_bot(files, o.bots[1]) : nullptr;
    if (!new_bot || !old_bot) return false;
    setup.new_bot = *new_bot;
    setup.old_bot = *old_bot;
    // files.bots holds all that loaded, so the two bots under test are taken out again to leave
    // the field.
    for (const LadderFile& bot : files.bots)
        if (bot.name != new_bot->name && bot.name != old_bot->name) setup.field.push_back(bot);
    setup.maps = files.maps;
    setup.seed = o.seed;
    setup.starting_ammo = o.settings.starting_ammo;
    setup.max_damage = o.settings.max_damage;
    setup.starting_fuel = o.settings.starting_fuel;
    setup.tournament_rules = o.tournament_rules;
    return true;
}

// The sign is always printed and one decimal kept: 12.34 gives "+12.3" and 0 gives "+0.0".
std::string signed_elo(double elo) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", elo);
    return text;
}

// battles 412  points 230.5 (55.9%)  Elo +41.2 (+12.0 .. +70.1)  LLR 2.96 (-2.94 .. 2.94)
std::string status_line(const SprtState& state, const SprtSettings& settings) {
    const EloEstimate e = elo_estimate(state.counts);
    const SprtBounds bounds = sprt_bounds(settings);
    // The estimate counts pairs and the line shows battles, two to a pair: 206 pairs are 412
    // battles.
    const double battles = 2 * e.pairs;
    char text[200];
    // The share of points is printed as 0.0 before any battle is done, which avoids dividing by
    // zero. The strings made by signed_elo live until the whole call has ended, so their c_str()
    // pointers are good for its duration.
    std::snprintf(text, sizeof text, "battles %.0f  points %.1f (%.1f%%)  Elo %s (%s .. %s)  LLR %.2f (%.2f .. %.2f)",
                  battles, e.points, battles > 0 ? 100 * e.points / battles : 0.0, signed_elo(e.elo).c_str(),
                  signed_elo(e.low).c_str(), signed_elo(e.high).c_str(), state.llr, bounds.lower, bounds.upper);
    return text;
}

// The limit is rounded down to whole pairs, as in the call of play_sprt: --max-battles 7 allows 3
// pairs, reported as 6 battles. For a decision the accepted gap comes first: with gaps 0 and 10,
// H1 reads "nearer +10.0 Elo than +0.0". Control characters in file names are escaped so that they
// cannot upset the terminal or break the line.
std::string verdict_line(SprtVerdict verdict, const Options& o) {
    if (verdict == SprtVerdict::undecided) return "undecided after " + std::to_string(o.most_battles / 2 * 2) + " battles";
    const bool h1 = verdict == SprtVerdict::h1;
    return std::string(h1 ? "H1" : "H0") + " accepted: " + escape_controls(plan_name(o.bots[0])) + " against " +
           escape_controls(plan_name(o.bots[1])) + " is nearer " + signed_elo(h1 ? o.test.elo1 : o.test.elo0) +
           " Elo than " + signed_elo(h1 ? o.test.elo0 : o.test.elo1);
}

}  // namespace

int run_sprt_command(const Args& args) {
    Options o;
    if (int parsed = parse_options(args, o); parsed >= 0) return parsed;
    SprtSetup setup;
    LadderFiles files;
    if (!load_match(o, setup, files)) return 1;

    // The progress line relies on being overwritten in place, which would only clutter a file or a
    // pipe.
    const bool shown = isatty(STDERR_FILENO) == 1;
    // The carriage return goes back to the start of the line, and the trailing blanks cover what a
    // slightly longer earlier line left behind.
    const auto progress = [&](const SprtState& state, int) {
        if (shown) std::fprintf(stderr, "\r%s   ", status_line(state, o.test).c_str());
    };
    // play_sprt counts in pairs, so the limit on battles is halved: 20000 battles are 10000 pairs.
    const SprtMatch match =
        play_sprt(setup, files.kept, o.test, o.jobs, static_cast<int>(o.most_battles / 2), progress);
    // Ends the progress line before anything else is written, so that an error message starts on a
    // line of its own.
    if (shown && match.pairs > 0) std::fputc('\n', stderr);
    if (!match.error.empty()) return report_failure(kCommand, match.error);
    const std::string out = status_line(match.state, o.test) + "\n" + verdict_line(match.state.verdict, o) + "\n";
    // A result that could not be written gives 1 whatever the verdict was, so a lost H1 is not
    // taken for success.
    if (!write_stdout(kCommand, out, "the result")) return 1;
    switch (match.state.verdict) {
        case SprtVerdict::h1: return kExitH1;
        case SprtVerdict::h0: return kExitH0;
        case SprtVerdict::undecided: break;
    }
    return kExitUndecided;
}

}  // namespace cybrawl::cli
