// cybrawl-cli run-battles: a ladder's battle lines on stdin, one result line per battle on stdout
// (or appended to a results file). Lines are independent, so a batch runner may hand any share of
// a plan to any machine, and a stopped share goes on from the results it wrote.
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "contest/ladder_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_run.h"
#include "contest/line_reader.h"
#include "contest/results_file.h"
#include "battle/number_settings.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "cli/ladder_output.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "run-battles";

const char kRunBattlesUsage[] =
    "usage: cybrawl-cli run-battles [--dir DIR] [--jobs J] [--share K/N] [--resume FILE] < PLAN-LINES\n"
    "Plays the battle lines of `cybrawl-cli ladder --plan` read on stdin.\n"
    "  --dir DIR      folder holding the plan's bots and maps, by file name (default: the current directory);\n"
    "                 each must have the content the plan was made with\n"
    "  --jobs J       battles played at once (default 1)\n"
    "  --share K/N    play only lines K+1, K+1+N, K+1+2N, ... of stdin (K from 0 to N - 1), so N runs with\n"
    "                 K = 0..N-1 share the plan between them\n"
    "  --resume FILE  write the results to FILE instead of stdout: the battles it holds results of are not\n"
    "                 played again, a half-written last line (of a stopped run) is cut off, and the new\n"
    "                 results are appended; FILE is created when missing\n"
    "stdout: one JSON result line per battle, in the order read (CR LF line ends), each written as soon as\n"
    "        it and every line before it are done; a battle that could not be played gives a line with\n"
    "        its \"error\"\n"
    "exit: 0 every battle was played; 1 a line could not be read, a file was missing or differed, a line's\n"
    "      settings were refused, a battle was not played (named on stderr), or the results could not be\n"
    "      written; 2 usage error\n";

const CommandText kRunBattles{kCommand, kRunBattlesUsage};

struct Options {
    std::string folder;
    int jobs = 1;
    // Share 0 of 1 takes in each line, since any number modulo 1 is 0; without --share the whole
    // plan is played.
    long share = 0;
    long shares = 1;
    std::string resume_file;
};

// "K/N" with 0 <= K < N.
bool parse_share(const std::string& text, long& share, long& shares) {
    // "2/5" gives k = 2 and n = 5. The upper bound on n keeps both values inside a 32-bit long,
    // and k >= n is refused because no line could ever match it. The outputs are written only on
    // success.
    const size_t slash = text.find('/');
    uint64_t k = 0, n = 0;
    if (slash == std::string::npos || !parse_whole_number(text.substr(0, slash), k) ||
        !parse_whole_number(text.substr(slash + 1), n) || n == 0 || k >= n || n > 1000000000)
        return false;
    share = static_cast<long>(k);
    shares = static_cast<long>(n);
    return true;
}

// A result of 0 or more is an exit code and the command ends with it; a negative one means go on.
int parse_options(const Args& args, Options& o) {
    CLI::App app;
    set_up_parser(app);
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    add_whole_number(app, "--jobs", o.jobs, kJobCount);
    // CLI11 runs an option's check before its callback, so the text is known to parse by now and
    // the result of parse_share can be ignored. The check parses into throwaway variables and
    // returns an empty string for a good value.
    app.add_option_function<std::string>("--share", [&o](const std::string& text) { parse_share(text, o.share, o.shares); })
        ->type_name("K/N")
        ->check(CLI::Validator(
            [](std::string& text) {
                long k = 0, n = 0;
                return parse_share(text, k, n) ? std::string() : "--share needs K/N with 0 <= K < N, got '" + text + "'";
            },
            ""));
    app.add_option("--resume", o.resume_file)->type_name("FILE")->check(file_name_of("--resume"));
    return parse_command_line(app, args, kRunBattles);
}

// The line's settings checked as `ladder` checks its options; "" or the problem.
std::string settings_problem(const BattleLine& line) {
    BattleSettings settings;
    settings.starting_ammo = line.starting_ammo;
    settings.max_damage = line.max_damage;
    settings.starting_fuel = line.starting_fuel;
    return number_settings_problem(settings);
}

// Where the results go: stdout, or the --resume file.
struct Output {
    ResultsFile file;
    std::string path;
    // Stays set after the first failed write: later results are then dropped without another
    // message, and the reading loop in run_run_battles_command ends.
    bool failed = false;

    bool write(const ResultLine& r) {
        if (failed) return false;
        // An open descriptor means a --resume file; without one the result goes to stdout with a
        // CR LF line end.
        if (file.fd >= 0) {
            std::string problem = append_result(file, path, r);
            if (!problem.empty()) report_failure(kCommand, problem);
            failed = !problem.empty();
        } else {
            failed = !write_stdout(kCommand, result_line_text(r) + "\r\n", "the results");
        }
        return !failed;
    }
};

// What a --resume file holds: the plan and the battles with a result.
struct Resumed {
    // Empty until the first result is seen; that result sets the plan which all others, and the
    // stdin lines, must match.
    std::string plan;
    std::string seen_at;
    std::set<int> done;
};

// Returns "" to accept a result. The place of the first one is remembered so that a later clash
// can name both. Battle numbers go into a set, so a battle recorded twice does no harm.
std::string keep_resumed(Resumed& resumed, const ResultLine& r, const std::string& where) {
    if (resumed.plan.empty()) {
        resumed.plan = r.plan;
        resumed.seen_at = where;
    } else if (r.plan != resumed.plan) {
        return where + ": a result of plan " + r.plan + ", but " + resumed.seen_at + " is of plan " + resumed.plan;
    }
    resumed.done.insert(r.number);
    return {};
}

// True when playing the line would first have to add a map or a bot to `kept`. A line with an
// empty map name needs no map file.
bool needs_keeping(const KeptFiles& kept, const BattleLine& line) {
    if (!line.map.name.empty() && !kept.map(line.map.name)) return true;
    for (const LadderFile& bot : line.bots)
        if (!kept.program(bot.name)) return true;
    return false;
}

}  // namespace

int run_run_battles_command(const Args& args) {
    Options o;
    if (int code = parse_options(args, o); code >= 0) return code;

    Output output;
    Resumed resumed;
    if (!o.resume_file.empty()) {
        output.path = o.resume_file;
        // The callback fills `resumed` from the results already in the file, which tells the loop
        // below what to skip and which plan to expect.
        output.file = open_results_to_resume(
            o.resume_file, [&resumed](const ResultLine& r, const std::string& where) { return keep_resumed(resumed, r, where); });
        if (output.file.fd < 0) return report_failure(kCommand, output.file.error);
    }

    // Becomes 1 on a problem that does not end the run, so the remaining battles are still played.
    int status = 0;
    KeptFiles kept;
    std::set<int> refused;  // battles named on stderr when they were read
    BattleStream stream(kept, o.jobs, [&](const ResultLine& r) {
        // Refused battles pass through here too, by way of add_result. They were named with their
        // stdin line already, so they are not named a second time.
        if (!r.played && refused.count(r.number) == 0) {
            report_failure(kCommand, "battle " + std::to_string(r.number) + ": " + r.error);
            status = 1;
        }
        output.write(r);
    });
    auto refuse = [&](const ReadLine& at, const BattleLine& line, const std::string& problem) {
        report_failure(kCommand, "stdin line " + std::to_string(at.number) + ": battle " + std::to_string(line.number) +
                                     ": " + problem);
        status = 1;
        // Noted before add_result, so the stream's callback finds the number whenever it is
        // called.
        refused.insert(line.number);
        stream.add_result(failed_result(line, problem));
    };
    bool stopped = false;
    const LinesRead read = read_lines(STDIN_FILENO, [&](const ReadLine& at) {
        if ((at.number - 1) % o.shares != o.share) return true;
        BattleLineRead parsed = read_battle_line(at.text);
        if (!parsed.ok) {
            report_failure(kCommand, "stdin line " + std::to_string(at.number) + ": " + parsed.error);
            status = 1;
            return true;
        }
        const BattleLine& line = parsed.line;
        // Must come before the test for finished battles: numbers mean something only within one
        // plan, and battle 7 of another plan would otherwise count as done. Reading stops here,
        // but battles already handed to the stream are still drained below.
        if (!resumed.plan.empty() && line.plan != resumed.plan) {
            report_failure(kCommand, "stdin line " + std::to_string(at.number) + ": a battle of plan " + line.plan + ", but " +
                                         resumed.seen_at + " is a result of plan " + resumed.plan);
            stopped = true;
            return false;
        }
        if (resumed.done.count(line.number) > 0) return true;
        if (std::string problem = settings_problem(line); !problem.empty()) {
            refuse(at, line, problem);
        } else {
            // Battles in flight read the kept files, so they finish before a file is added.
            if (needs_keeping(kept, line)) stream.drain();
            std::string missing = keep_plan_map(kept, o.folder, line.map);
            // The first problem is kept, and the bots after it are not looked up.
            for (const LadderFile& bot : line.bots)
                if (missing.empty()) missing = keep_plan_bot(kept, o.folder, bot);
            // `line` refers to parsed.line, so it must not be used once the move has been made;
            // only the other branch still reads it.
            if (missing.empty()) stream.play(std::move(parsed.line));
            else refuse(at, line, missing);
        }
        return !output.failed;
    }, [&stream] { return stream.emit_finished(); });
    // Finishes the battles in flight while the results file is still open; closing first would
    // lose their lines.
    stream.drain();
    close_results(output.file);
    if (std::string problem = lines_problem(read, "stdin"); !problem.empty()) {
        report_failure(kCommand, problem);
        return 1;
    }
    // A plan clash or a failed write gives 1 even when each battle up to then went well.
    return stopped || output.failed ? 1 : status;
}

}  // namespace cybrawl::cli
