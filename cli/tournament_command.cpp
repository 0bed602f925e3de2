// cybrawl-cli tournament: the window's knock-out of every AI file in a folder, headless, with
// battles whose groups are known played on several threads.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/calendar_time.h"
#include "base/escaped_text.h"
#include "base/file_paths.h"
#include "battle/battle_results.h"
#include "battle/headless_battle.h"
#include "contest/tournament.h"
#include "contest/tournament_run.h"
#include "battle/number_settings.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "replay/replay_file.h"

namespace cybrawl::cli {

namespace {

const char kTournamentUsage[] =
    "usage: cybrawl-cli tournament [options]\n"
    "Plays every AI file of the folder in a knock-out, as the window's \"Tournament Mode\" does: groups of\n"
    "N files in name order, each battle's winners to the back of the queue, until a group holds one name.\n"
    "  --dir DIR            working folder (default: the current directory)\n"
    "  --size N             units in each battle, 2..10 (default 2)\n"
    "  --map FILE           battle map (default: as the window's setup screen starts, the folder's first\n"
    "                       *.map in name order, else its default.dat, else the built-in one)\n"
    "  --ammo N             Starting Ammo, a whole number 1..32767 (default 30)\n"
    "  --damage N           Maximum Damage, a whole number 1..99 (default 10)\n"
    "  --fuel N             Starting Fuel, a whole number 1..32767 (default 2500)\n"
    "  --snapshot           \"Save Map Snapshot to Summary\" on\n"
    "  --seed N             seed of the tournament; battle k plays from a seed made of N and k\n"
    "  --summary-file NAME  file of the folder the battle summaries are appended to (default \"contest.txt\")\n"
    "  --no-summaries       append no battle summaries (\"Save Summaries to File\" off)\n"
    "  --jobs J             play up to J battles at once (default 1); the output is the same for every J\n"
    "  --replays DIR        save each battle's replay there as battle-NNNNN.replay (its battle number)\n"
    "files: \"contest.txt\" of the folder is created with the date, the time and a blank line\n"
    "stdout: the tournament summary (every battle's results block, CR LF line ends), then a line\n"
    "        \"Champion: FILE\" for each unit placed first in the last battle\n"
    "exit: 0 the tournament was played to its end; 1 a file could not be read or written, a battle could\n"
    "      not be played, or the queue filled up (what was played is kept); 2 usage error\n";

struct Options {
    BattleSettings settings;
    std::string folder;
    // The fields start with the values used when an option is absent, since the parser writes only
    // to those that are given.
    int group_size = kSmallestGroup;
    uint64_t seed = Random::kDefaultSeed;
    int jobs = 1;
    // Tells a map named by the user from the one settings start with; only without --map does the
    // command look for the setup screen's choice.
    bool map_given = false;
    // Empty means that no replays are recorded or written.
    std::string replay_folder;
};

const CommandText kTournament{"tournament", kTournamentUsage};

// The text spells the limits out, as the usage text does, so a change of the constants has to be
// made in those places too.
constexpr WholeNumber kGroupSize{kSmallestGroup, kLargestGroup, "a number of units from 2 to 10"};

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    CLI::App app;
    set_up_parser(app);
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    add_whole_number(app, "--size", o.group_size, kGroupSize);
    app.add_option("--map", o.settings.map_file)->type_name("FILE")->check(file_name_of("--map"));
    app.add_option("--ammo", o.settings.starting_ammo)->type_name("N");
    app.add_option("--damage", o.settings.max_damage)->type_name("N");
    app.add_option("--fuel", o.settings.starting_fuel)->type_name("N");
    app.add_flag("--snapshot", o.settings.save_snapshot);
    add_whole_number(app, "--seed", o.seed, kAnySeed);
    app.add_option("--summary-file", o.settings.tournament_file)->type_name("NAME")->check(file_name_of("--summary-file"));
    // The {false} makes CLI11 store false when the flag is present, so naming the option switches
    // the setting off.
    app.add_flag("--no-summaries{false}", o.settings.save_tournament_summaries);
    add_whole_number(app, "--jobs", o.jobs, kJobCount);
    app.add_option("--replays", o.replay_folder)->type_name("DIR")->check(file_name_of("--replays"));
    if (int code = parse_command_line(app, args, kTournament); code >= 0) return code;

    // The count is known only once the command line has been parsed.
    o.map_given = app.count("--map") > 0;
    std::string problem = number_settings_problem(o.settings);
    if (!problem.empty()) return usage_error(kTournament, problem, false);
    return -1;
}

void print_message(int battle, const std::string& text) {
    report_failure("tournament", "battle " + std::to_string(battle) + ": " + text);
}

// Battles done and their rate, rewritten in place, when someone watches stderr.
class Progress {
public:
    // The clock starts with the object, which play_tournament makes just before the first battle.
    // A steady clock is not moved by changes to the system time.
    Progress() : shown_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}
    void battle_done(int count) {
        if (!shown_) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // 50 battles in 4 seconds show as 12.5 a second; a time of zero shows 0.0 instead of
        // dividing by it.
        std::fprintf(stderr, "\r%d battles played, %.1f a second ", count, seconds > 0 ? count / seconds : 0.0);
        line_open_ = true;
    }
    void end_line() {
        // Prints a newline only if a progress line is open, so it may be called before each
        // message and again at the end.
        if (line_open_) std::fputc('\n', stderr);
        line_open_ = false;
    }

private:
    bool shown_;
    bool line_open_ = false;
    std::chrono::steady_clock::time_point start_;
};

// The knock-out of the folder's AI files, started, with "contest.txt" begun; null after naming on
// stderr what stopped it.
std::unique_ptr<KnockOut> start_tournament(const Options& o) {
    AiFileList files = list_ai_files(o.folder);
    if (!files.ok) {
        report_failure("tournament", files.error);
        return nullptr;
    }
    // Large: 2000 names.
    auto ko = std::make_unique<KnockOut>();
    // Fills *ko in place; anything but Ready ends the command with the message it gives.
    KnockOutStart start = start_knock_out(*ko, files.names, o.group_size, o.seed);
    if (start.status != KnockOutStartStatus::Ready) {
        report_failure("tournament", start.message);
        return nullptr;
    }
    // Comes last, so a folder that cannot be listed or a tournament that cannot start leaves
    // "contest.txt" as it was.
    std::string error = write_contest_header(o.folder, calendar_now());
    if (!error.empty()) {
        report_failure("tournament", error);
        return nullptr;
    }
    return ko;
}

struct PlayedTournament {
    KnockOutEnd end;
    std::string summary;        // every counted battle's results block
    // A replay that cannot be written sets it as well. From the first failure of either kind no
    // more summaries are appended, but play goes on, results blocks are still gathered and later
    // replays are still tried; the exit code becomes 1.
    bool write_failed = false;  // a summary could not be appended to the summary file
};

PlayedTournament play_tournament(const Options& o, KnockOut& ko) {
    // Makes a fresh request for each battle from the options and the battle alone. It writes to
    // none of the variables below, which matters because several battles may be played at once.
    const BattlePlayer play = [&o](const TournamentBattle& battle) {
        HeadlessBattle request;
        request.entries = battle.entries;
        request.settings = o.settings;
        request.working_folder = o.folder;
        request.seed = battle.seed;
        request.tournament = true;
        request.battle_number = static_cast<int16_t>(battle.number);
        request.record_replay = !o.replay_folder.empty();
        return play_headless_battle(request);
    };

    PlayedTournament played_all{KnockOutEnd::Complete, {}, false};
    Progress progress;
    // Changes played_all and the progress line without a lock, so it depends on run_knock_out
    // never making two calls of it at the same time.
    const BattleRecorder recorded = [&](const TournamentBattle& battle, const PlayedBattle& played, bool counts) {
        // Closes the progress line first, so that messages do not run on behind it.
        progress.end_line();
        for (const std::string& line : load_failure_lines(played.outcome)) print_message(battle.number, line);
        for (const std::string& message : played.messages) print_message(battle.number, message);
        // A battle played without recording has an empty replay, and nothing is written for it.
        if (!played.replay.empty()) {
            const std::string path = resolve_path(o.replay_folder, tournament_replay_name(battle.number));
            std::string problem = write_replay_file(path, played.replay);
            if (!problem.empty()) {
                print_message(battle.number, problem);
                played_all.write_failed = true;
            }
        }
        // Messages and replays are handled for a battle that does not count too, but it adds
        // nothing to the summary file, the summary on stdout or the progress.
        if (!counts) return;
        if (o.settings.save_tournament_summaries && !played_all.write_failed) {
            std::string problem = append_to_tournament_file(o.folder, o.settings.tournament_file, played.summary_text);
            if (!problem.empty()) {
                print_message(battle.number, problem);
                played_all.write_failed = true;
            }
        }
        // Gathered even with --no-summaries or after a failed write, because stdout gets the
        // results blocks in any case.
        played_all.summary += played.results_block;
        // The battle's own number serves as the count of battles played.
        progress.battle_done(battle.number);
    };

    // Returns when the knock-out has ended, and the last progress line is closed before the caller
    // prints anything.
    played_all.end = run_knock_out(ko, o.jobs, play, recorded);
    progress.end_line();
    return played_all;
}

}  // namespace

int run_tournament_command(const Args& args) {
    Options o;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;
    // Settles the map before the first battle, since each request copies the settings as they
    // stand then.
    if (!o.map_given) use_setup_screen_map(o.settings, o.folder);
    // Done before start_tournament, so a replay folder that cannot be made stops the command
    // before "contest.txt" is begun.
    if (std::string problem = make_replay_folder(o.replay_folder); !problem.empty()) return report_failure("tournament", problem);

    std::unique_ptr<KnockOut> ko = start_tournament(o);
    if (!ko) return 1;
    const PlayedTournament played = play_tournament(o, *ko);

    std::string out = played.summary;
    // A tournament that ended early has no champion; its summary is still printed. Several units
    // may share first place, and each gets its own line, with control characters escaped so that a
    // file name cannot break it.
    if (played.end == KnockOutEnd::Complete) {
        for (const std::string& champion : ko->last_winners) out += "Champion: " + escape_controls(champion) + "\r\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fputs("cybrawl-cli tournament: cannot write the tournament summary to stdout\n", stderr);
        return 1;
    }
    if (played.end == KnockOutEnd::QueueFull)
        report_failure("tournament", std::string(kQueueFullMessage));
    // Success needs both a tournament played to its end and no failed write; any other outcome
    // gives 1, though the summary has been printed by now.
    return played.end == KnockOutEnd::Complete && !played.write_failed ? 0 : 1;
}

}  // namespace cybrawl::cli
