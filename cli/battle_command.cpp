// cybrawl-cli battle: plays one battle headless and prints its summary.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/battle.h"
#include "base/battle_display.h"
#include "base/escaped_text.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/battle_results.h"
#include "battle/battle_start.h"
#include "battle/number_settings.h"
#include "battle/replay_recorder.h"
#include "battle/scenario_file.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "replay/replay_file.h"

namespace cybrawl::cli {

namespace {

const char kBattleUsage[] =
    "usage: cybrawl-cli battle [options] ENTRY...\n"
    "  ENTRY              an AI file, or '-' for an empty battle-list position (at most 10)\n"
    "  --dir DIR          working folder (default: the current directory)\n"
    "  --map FILE         battle map (default: default.dat of the working folder, else the built-in one)\n"
    "  --ammo N           Starting Ammo, a whole number 1..32767 (default 30)\n"
    "  --damage N         Maximum Damage, a whole number 1..99 (default 10)\n"
    "  --fuel N           Starting Fuel, a whole number 1..32767 (default 2500)\n"
    "  --snapshot         \"Save Map Snapshot to Summary\" on\n"
    "  --watch N          debug unit number text  (default \"1\")\n"
    "  --debug-display    \"Debug Display On for Unit # >\" on\n"
    "  --password TEXT    security password\n"
    "  --trace FILE       write the Debug Watch text there when the battle ends\n"
    "  --summary FILE     also save the summary as \"Save to file\" does\n"
    "  --replay FILE      also save a replay of the battle there (see cybrawl-cli replay)\n"
    "  --seed N           seed of the random generator\n"
    "  --picture W H      battle picture scale (default 9295 6500)\n"
    "  --scenario FILE    map, values and battle list from a scenario of the working folder, read as\n"
    "                     the setup screen reads it; --map, --ammo, --damage, --fuel and ENTRYs override\n"
    "  --tournament       play it as a battle of a tournament plays it (every other unit scans as an\n"
    "                     enemy); the summary goes to no file unless --summary asks\n"
    "stdout: the battle summary (CR LF line ends)\n"
    "exit: 0 a battle was played; 1 a file could not be read, the map failed its check, the password\n"
    "      check stopped the battle, or stdout or a file could not be written; 2 usage error\n";

// Escaping first keeps a message on one line: a line break inside a file name is shown as an
// escape and doesn't split the output.
void print_line(std::string_view text) { std::fprintf(stderr, "%s\n", escape_controls(text).c_str()); }

// The window's message boxes during the passes become lines on stderr. A load that fails is
// reported from the battle's outcome instead, with the file named.
class CliPort : public BattlePort {
public:
    // Serves only as the mark that the passes have begun. Boxes raised before it are dropped,
    // because run_battle_command prints load failures from the outcome and they would otherwise
    // appear twice.
    void open_sound_effects() override { passes_started_ = true; }
    void message_box(std::string_view text) override {
        if (passes_started_) print_line(text);
    }

private:
    bool passes_started_ = false;
};

// Filled in two steps: parse_options takes the command line, then apply_scenario fills only what
// the *_given flags show as left open. Values given on the command line therefore win over the
// scenario's.
struct Options {
    BattleSettings settings;
    std::string folder;
    // An empty string is an empty battle-list position, written '-' on the command line; it keeps
    // its place so later units keep their positions.
    std::vector<std::string> entries;
    std::string trace_file;
    std::string summary_file;
    std::string replay_file;
    // Also set when the scenario supplies the map, so that run_battle_command does not put the
    // default map over it.
    bool map_given = false;
    bool ammo_given = false;
    bool damage_given = false;
    bool fuel_given = false;
    std::string scenario_file;
    // The battle list count the setup screen would hold; -1 counts the non-blank entries.
    int list_count = -1;
    bool seed_given = false;
    bool tournament = false;
    uint64_t seed = 0;
    double picture_width = 9295;
    double picture_height = 6500;
};

const CommandText kBattle{"battle", kBattleUsage};


// True only when the whole text is one number. strtod also takes "inf", "nan" and negative
// numbers, so the range is left to picture_side. The value is written even when the answer is
// false.
bool parse_scale(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// One side of --picture (value `index` of the two): every position must stay a 16-bit number and
// each of the side's `cells` at least one unit wide, so the side is more than half of `cells`.
CLI::Validator picture_side(const std::string& side, int cells, int index) {
    // A side of exactly half the cells is too small, because a half rounds to the even 0. With 100
    // cells, 50 / 100 = 0.5 gives 0 and 51 / 100 gives 1, so the least whole number is 100 / 2 + 1
    // = 51.
    const std::string least = std::to_string(cells / 2 + 1);
    // Captures by copy because the check runs at parse time, after this function has returned and
    // its locals are gone.
    const auto check = [=](std::string& text) {
        double value = 0;
        // The comparisons also turn away what strtod lets through: "nan" fails every comparison,
        // "inf" exceeds the upper limit, and a negative side never reaches one unit per cell.
        if (parse_scale(text, value) && value <= INT16_MAX && round_half_even(value / cells) >= 1) return std::string();
        return "--picture needs a " + side + " of " + least + "..32767, got '" + text + "'";
    };
    // Binds the check to one of the two values, so width and height are each held to their own
    // cell count.
    return CLI::Validator(check, "").application_index(index);
}

// The options write straight into o, so it must outlive the parse. Ammo, damage and fuel get no
// check here; complete_options judges them once the scenario has had its say.
void add_value_options(CLI::App& app, Options& o) {
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    app.add_option("--map", o.settings.map_file)->type_name("FILE")->check(file_name_of("--map"));
    app.add_option("--ammo", o.settings.starting_ammo)->type_name("N");
    app.add_option("--damage", o.settings.max_damage)->type_name("N");
    app.add_option("--fuel", o.settings.starting_fuel)->type_name("N");
    app.add_option("--watch", o.settings.debug_unit)->type_name("N");
    app.add_option("--password", o.settings.security_password)->type_name("TEXT");
    app.add_option("--trace", o.trace_file)->type_name("FILE")->check(file_name_of("--trace"));
    app.add_option("--summary", o.summary_file)->type_name("FILE")->check(file_name_of("--summary"));
    app.add_option("--replay", o.replay_file)->type_name("FILE")->check(file_name_of("--replay"));
    app.add_option("--scenario", o.scenario_file)->type_name("FILE")->check(file_name_of("--scenario"));
    add_whole_number(app, "--seed", o.seed, kAnySeed);
    // Runs after both picture_side checks have passed, so the results of parse_scale need no
    // second look.
    const auto take_picture = [&o](const std::vector<std::string>& sides) {
        parse_scale(sides[0], o.picture_width);
        parse_scale(sides[1], o.picture_height);
    };
    // Takes exactly two values for each use, so in "--picture 9295 6500 a.ai" the last word is
    // still left for ENTRY.
    app.add_option_function<std::vector<std::string>>("--picture", take_picture)
        ->type_size(2)
        ->expected(1)
        ->allow_extra_args(false)
        ->type_name("W H")
        ->check(picture_side("width", kMapColumns, 0))
        ->check(picture_side("height", kMapRows, 1));
}

// Takes what the options left open from the scenario, as clicking it on the setup screen would:
// the Maximum Damage box keeps two characters, and the battle list count is the number of unit
// lines, blank names included. Returns -1, or 1 when the file cannot be read.
int apply_scenario(Options& o) {
    ScenarioFile file = read_scenario_file(resolve_path(o.folder, o.scenario_file));
    if (!file.ok) {
        report_failure("battle", file.error);
        return 1;
    }
    const Scenario& s = file.scenario;
    if (!o.map_given && s.map_file) {
        o.settings.map_file = *s.map_file;
        o.map_given = true;
    }
    if (!o.ammo_given && s.starting_ammo) o.settings.starting_ammo = *s.starting_ammo;
    // A scenario's "150" becomes "15" here, before number_settings_problem sees it. A --damage
    // value is never shortened.
    if (!o.damage_given && s.max_damage) o.settings.max_damage = s.max_damage->substr(0, 2);
    if (!o.fuel_given && s.starting_fuel) o.settings.starting_fuel = *s.starting_fuel;
    // The lists are not merged: a single ENTRY on the command line replaces all the scenario's
    // units, and list_count then stays -1.
    if (o.entries.empty()) {
        o.entries = s.units;
        o.list_count = static_cast<int>(s.units.size());
    }
    return -1;
}

// What the parser cannot see: the battle list with the scenario's share (two AI files at least),
// and the three numbers as the start button checks them. Returns -1, or the exit code.
int complete_options(Options& o) {
    // Positions given as '-' count towards the limit too. A scenario's units are not in the list
    // yet at this point.
    if (o.entries.size() > kMaxUnits) return usage_error(kBattle, "at most 10 battle-list entries", false);
    if (!o.scenario_file.empty()) {
        int applied = apply_scenario(o);
        if (applied >= 0) return applied;
    }
    // A list made only of '-' positions counts as having no AI file.
    bool any_file = false;
    for (const std::string& e : o.entries) any_file = any_file || !e.empty();
    if (!any_file) {
        if (!o.scenario_file.empty())
            return usage_error(kBattle, o.scenario_file + " names no AI file and none was given", false);
        return usage_error(kBattle, "no AI file given", true);
    }
    std::array<std::string, kMaxUnits> list;
    std::copy(o.entries.begin(), o.entries.end(), list.begin());
    // Only one problem is reported at a time, the numbers before the battle list.
    std::string problem = number_settings_problem(o.settings);
    if (problem.empty()) problem = battle_list_problem(list);
    if (!problem.empty()) return usage_error(kBattle, problem, false);
    return -1;
}

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    CLI::App app;
    // Must come before any option is added: CLI11 copies the defaults into an option when it is
    // created, so earlier ones would miss the rule that the last of repeated values counts.
    set_up_parser(app);
    add_value_options(app, o);
    app.add_flag("--snapshot", o.settings.save_snapshot);
    app.add_flag("--debug-display", o.settings.debug_display);
    app.add_flag("--tournament", o.tournament);
    std::vector<std::string> entries;
    app.add_option("ENTRY", entries)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("an AI file name is empty (use '-' for an empty battle-list position)"));
    if (int code = parse_command_line(app, args, kBattle); code >= 0) return code;

    // These must be set before complete_options, since apply_scenario reads them to decide what it
    // may fill. Comparing values with the defaults would not do: "--ammo 30" is a choice the
    // scenario must not override.
    o.map_given = app.count("--map") > 0;
    o.ammo_given = app.count("--ammo") > 0;
    o.damage_given = app.count("--damage") > 0;
    o.fuel_given = app.count("--fuel") > 0;
    o.seed_given = app.count("--seed") > 0;
    for (const std::string& entry : entries) o.entries.push_back(entry == "-" ? std::string() : entry);
    return complete_options(o);
}

// Reports a failure itself, so the caller has only to set the exit code.
bool write_output(const std::string& path, std::string_view bytes) {
    std::string error = write_file_atomically(path, bytes);
    if (!error.empty()) report_failure("battle", error);
    return error.empty();
}

}  // namespace

// Sets up the battle completely, plays it, then writes the outputs. Everything placed in b before
// start_battle shapes the battle; the summary and the Debug Watch text are read back from b
// afterwards.
int run_battle_command(const Args& args) {
    Options o;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;

    Battle b;
    CliPort port;
    b.port = &port;
    b.settings = o.settings;
    b.working_folder = o.folder;
    if (o.seed_given) b.rng.seed(o.seed);
    set_picture_scale(b, o.picture_width, o.picture_height);

    if (!o.map_given) use_default_map(b.settings, o.folder);

    int count = 0;
    for (size_t p = 0; p < o.entries.size(); ++p) {
        b.battle_list[p] = o.entries[p];
        if (!o.entries[p].empty()) ++count;
    }
    // A scenario listing "a.ai", "" and "b.ai" gives 3, its blank included. The same list typed as
    // "a.ai - b.ai" gives 2.
    b.state.battle_list_count = static_cast<int16_t>(o.list_count >= 0 ? o.list_count : count);
    // Turning off save_tournament_summaries matters here: the battle runs with the tournament
    // state set, yet its summary should reach a file only through --summary.
    if (o.tournament) {
        b.state.tournament_running = 1;
        b.state.next_winner_slot = 1;
        b.settings.save_tournament_summaries = false;
    }

    // Constructed from b, so it comes after the settings, battle list and tournament state are in
    // place. It lives outside the if because its recording is taken only after the battle.
    std::optional<ReplayRecorder> recorder;
    if (!o.replay_file.empty()) {
        // The seed passed must match the one the generator was given above, with kDefaultSeed
        // standing for a run without --seed.
        recorder.emplace(b, o.seed_given ? o.seed : Random::kDefaultSeed);
        attach_recorder(b, *recorder);
    }
    const BattleOutcome outcome = start_battle(b);
    detach_recorder(b);
    // Without a summary the command ends here: stdout stays empty and no trace, replay or summary
    // file is written.
    if (!outcome.summary_ready()) {
        for (const std::string& line : load_failure_lines(outcome)) print_line(line);
        if (outcome.result == BattleResult::NotStarted || outcome.result == BattleResult::LoadCancelled)
            std::fputs("cybrawl-cli battle: the battle did not start\n", stderr);
        return 1;
    }

    // From here on a failure only sets the code to 1 and the remaining outputs are still tried, so
    // one bad path does not cost the user the other files.
    int code = 0;
    std::fwrite(b.summary_text.data(), 1, b.summary_text.size(), stdout);
    // stdout is buffered, so a full disk or closed pipe may show only at the flush; ferror catches
    // a write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("cybrawl-cli battle: cannot write the summary to stdout\n", stderr);
        code = 1;
    }
    // The password check stopped it: the game's message is on stderr, the summary on stdout.
    if (outcome.result == BattleResult::Stopped && outcome.stopped_by == StopReason::PasswordMismatch) code = 1;
    // Output files named on the command line are taken from the current directory.
    if (!o.trace_file.empty() && !write_output(o.trace_file, b.debug_watch)) code = 1;
    if (recorder) {
        std::string error = write_replay_file(o.replay_file, recorder->take());
        if (!error.empty()) {
            report_failure("battle", error);
            code = 1;
        }
    }
    if (!o.summary_file.empty()) {
        // Made absolute because b carries a working folder of its own, which --dir can set apart
        // from the current directory.
        std::string error = save_summary(b, std::filesystem::absolute(o.summary_file).string());
        if (!error.empty()) {
            report_failure("battle", error);
            code = 1;
        }
    }
    return code;
}

}  // namespace cybrawl::cli
