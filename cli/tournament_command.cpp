// cybrawl-cli tournament: the window's knock-out of every AI file in a folder, headless, with
// battles whose groups are known played on several threads.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/calendar_time.h"
#include "battle/battle_results.h"
#include "battle/headless_battle.h"
#include "contest/tournament.h"
#include "contest/tournament_run.h"
#include "cli/cli_options.h"
#include "cli/commands.h"

namespace cybrawl::cli {

namespace {

const char kTournamentUsage[] =
    "usage: cybrawl-cli tournament [options]\n"
    "Plays every AI file of the folder in a knock-out, as the window's \"Tournament Mode\" does: groups of\n"
    "N files in name order, each battle's winners to the back of the queue, until a group holds one name.\n"
    "  --dir DIR            working folder (default: the current directory)\n"
    "  --size N             units in each battle, 2..10 (default 2)\n"
    "  --map FILE           battle map (default: default.dat of the working folder, else the built-in one)\n"
    "  --ammo TEXT          Starting Ammo text      (default \"30\")\n"
    "  --damage TEXT        Maximum Damage text     (default \"10\", at most 2 characters)\n"
    "  --fuel TEXT          Starting Fuel text      (default \"2500\")\n"
    "  --snapshot           \"Save Map Snapshot to Summary\" on\n"
    "  --seed N             seed of the tournament; battle k plays from a seed made of N and k\n"
    "  --summary-file NAME  file of the folder the battle summaries are appended to (default \"contest.txt\")\n"
    "  --no-summaries       append no battle summaries (\"Save Summaries to File\" off)\n"
    "  --jobs J             play up to J battles at once (default 1); the output is the same for every J\n"
    "files: \"contest.txt\" of the folder is created with the date, the time and a blank line\n"
    "stdout: the tournament summary (every battle's results block, CR LF line ends), then a line\n"
    "        \"Champion: FILE\" for each unit placed first in the last battle\n"
    "exit: 0 the tournament was played to its end; 1 a file could not be read or written, a battle could\n"
    "      not be played, or the queue filled up (what was played is kept); 2 usage error\n";

struct Options {
    BattleSettings settings;
    std::string folder;
    int group_size = kSmallestGroup;
    uint64_t seed = Random::kDefaultSeed;
    int jobs = 1;
    bool map_given = false;
};

int usage_error(const std::string& message, bool show_usage) {
    std::fprintf(stderr, "cybrawl-cli tournament: %s\n", message.c_str());
    if (show_usage) std::fputs(kTournamentUsage, stderr);
    return 2;
}

// Returns -1 when the options are usable, else the exit code (0 for --help).
int parse_options(const Args& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kTournamentUsage, stdout);
            return 0;
        }
        if (a == "--snapshot") {
            o.settings.save_snapshot = true;
            continue;
        }
        if (a == "--no-summaries") {
            o.settings.save_tournament_summaries = false;
            continue;
        }
        const bool takes_value = a == "--dir" || a == "--size" || a == "--map" || a == "--ammo" || a == "--damage" ||
                                 a == "--fuel" || a == "--seed" || a == "--summary-file" || a == "--jobs";
        if (!takes_value) return usage_error(a.rfind("--", 0) == 0 ? "unknown option '" + a + "'"
                                                                   : "unexpected operand '" + a + "'", true);
        if (i + 1 >= args.size()) return usage_error(a + " needs a value", true);
        const std::string& text = args[++i];
        uint64_t number = 0;
        if (a == "--dir") o.folder = text;
        if (a == "--map") { o.settings.map_file = text; o.map_given = true; }
        if (a == "--ammo") o.settings.starting_ammo = text;
        if (a == "--damage") o.settings.max_damage = text;
        if (a == "--fuel") o.settings.starting_fuel = text;
        if (a == "--summary-file") o.settings.tournament_file = text;
        if (a == "--seed") {
            if (!parse_whole_number(text, o.seed)) return usage_error("--seed needs a whole number, got '" + text + "'", false);
        }
        if (a == "--size") {
            if (!parse_whole_number(text, number) || number < kSmallestGroup || number > kLargestGroup)
                return usage_error("--size needs a number of units from 2 to 10, got '" + text + "'", false);
            o.group_size = static_cast<int>(number);
        }
        if (a == "--jobs") {
            if (!parse_whole_number(text, number) || number < 1 || number > kMostJobs)
                return usage_error("--jobs needs a number from 1 to 256, got '" + text + "'", false);
            o.jobs = static_cast<int>(number);
        }
    }
    if (o.settings.tournament_file.empty()) return usage_error("--summary-file needs a file name", false);
    std::string problem = check_number_settings(o.settings);
    if (!problem.empty()) return usage_error(problem, false);
    return -1;
}

void print_message(int battle, const std::string& text) {
    std::fprintf(stderr, "cybrawl-cli tournament: battle %d: %s\n", battle, text.c_str());
}

// Battles done and their rate, rewritten in place, when someone watches stderr.
class Progress {
public:
    Progress() : shown_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}
    void battle_done(int count) {
        if (!shown_) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::fprintf(stderr, "\r%d battles played, %.1f a second ", count, seconds > 0 ? count / seconds : 0.0);
        line_open_ = true;
    }
    void end_line() {
        if (line_open_) std::fputc('\n', stderr);
        line_open_ = false;
    }

private:
    bool shown_;
    bool line_open_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int run_tournament_command(const Args& args) {
    Options o;
    int parsed = parse_options(args, o);
    if (parsed >= 0) return parsed;
    if (!o.map_given) use_default_map(o.settings, o.folder);

    AiFileList files = list_ai_files(o.folder);
    if (!files.ok) {
        std::fprintf(stderr, "cybrawl-cli tournament: %s\n", files.error.c_str());
        return 1;
    }
    // Large: 2000 names.
    auto ko = std::make_unique<KnockOut>();
    KnockOutStart start = start_knock_out(*ko, files.names, o.group_size, o.seed);
    if (start.status != KnockOutStartStatus::Ready) {
        std::fprintf(stderr, "cybrawl-cli tournament: %s\n", start.message.c_str());
        return 1;
    }
    std::string error = write_contest_header(o.folder, calendar_now());
    if (!error.empty()) {
        std::fprintf(stderr, "cybrawl-cli tournament: %s\n", error.c_str());
        return 1;
    }

    const BattlePlayer play = [&o](const TournamentBattle& battle) {
        HeadlessBattle request;
        request.entries = battle.entries;
        request.settings = o.settings;
        request.working_folder = o.folder;
        request.seed = battle.seed;
        request.tournament = true;
        request.battle_number = static_cast<int16_t>(battle.number);
        return play_headless_battle(request);
    };

    std::string tournament_summary;
    bool write_failed = false;
    Progress progress;
    const BattleRecorder recorded = [&](const TournamentBattle& battle, const PlayedBattle& played, bool counts) {
        progress.end_line();
        for (const std::string& line : load_failure_lines(played.outcome)) print_message(battle.number, line);
        for (const std::string& message : played.messages) print_message(battle.number, message);
        if (!counts) return;
        if (o.settings.save_tournament_summaries && !write_failed) {
            std::string problem = append_to_tournament_file(o.folder, o.settings.tournament_file, played.summary_text);
            if (!problem.empty()) {
                print_message(battle.number, problem);
                write_failed = true;
            }
        }
        tournament_summary += played.results_block;
        progress.battle_done(battle.number);
    };

    KnockOutEnd end = run_knock_out(*ko, o.jobs, play, recorded);
    progress.end_line();

    std::string out = tournament_summary;
    if (end == KnockOutEnd::Complete) {
        for (const std::string& champion : ko->last_winners) out += "Champion: " + champion + "\r\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fputs("cybrawl-cli tournament: cannot write the tournament summary to stdout\n", stderr);
        return 1;
    }
    if (end == KnockOutEnd::QueueFull) std::fprintf(stderr, "cybrawl-cli tournament: %s\n", std::string(kQueueFullMessage).c_str());
    return end == KnockOutEnd::Complete && !write_failed ? 0 : 1;
}

}  // namespace cybrawl::cli
