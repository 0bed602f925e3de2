// cybrawl-cli run-battles: a ladder's battle lines on stdin, one result line per battle on stdout.
// Lines are independent, so a batch runner may hand any share of a plan to any machine.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "contest/ladder_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_run.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "cli/ladder_output.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "run-battles";

const char kRunBattlesUsage[] =
    "usage: cybrawl-cli run-battles [--dir DIR] [--jobs J] < PLAN-LINES\n"
    "Plays the battle lines of `cybrawl-cli ladder --plan` read on stdin.\n"
    "  --dir DIR   folder holding the plan's bots and maps, by file name (default: the current directory);\n"
    "              each must have the content the plan was made with\n"
    "  --jobs J    battles played at once (default 1)\n"
    "stdout: one JSON result line per battle, in the order read (CR LF line ends); a battle that could not\n"
    "        be played gives a line with its \"error\"\n"
    "exit: 0 every battle was played; 1 a line could not be read, a file was missing or differed, or a\n"
    "      battle was not played (named on stderr); 2 usage error\n";

const CommandText kRunBattles{kCommand, kRunBattlesUsage};

}  // namespace

int run_run_battles_command(const Args& args) {
    std::string folder;
    int jobs = 1;
    CLI::App app;
    set_up_parser(app);
    app.add_option("--dir", folder)->type_name("DIR")->check(file_name_of("--dir"));
    add_whole_number(app, "--jobs", jobs, kJobCount);
    if (int code = parse_command_line(app, args, kRunBattles); code >= 0) return code;

    int status = 0;
    KeptFiles kept;
    std::vector<BattleLine> playable;
    std::vector<ResultLine> refused;  // lines whose files could not be used, kept in their place
    struct Slot {
        bool refused;
        size_t index;
    };
    std::vector<Slot> order;  // the lines read, in turn
    for_each_line(std::cin, [&](long line_number, const std::string& text) {
        BattleLineRead read = text.empty() ? BattleLineRead{false, {}, "the line is too long"} : read_battle_line(text);
        if (!read.ok) {
            report_failure("run-battles", "stdin line " + std::to_string(line_number) + ": " + read.error);
            status = 1;
            return;
        }
        std::string problem = keep_plan_map(kept, folder, read.line.map);
        for (const LadderFile& bot : read.line.bots)
            if (problem.empty()) problem = keep_plan_bot(kept, folder, bot);
        if (!problem.empty()) {
            report_failure("run-battles", "stdin line " + std::to_string(line_number) + ": battle " +
                                               std::to_string(read.line.number) + ": " + problem);
            status = 1;
            order.push_back({true, refused.size()});
            refused.push_back(failed_result(read.line, problem));
            return;
        }
        order.push_back({false, playable.size()});
        playable.push_back(std::move(read.line));
    });

    std::vector<ResultLine> played = play_battle_lines(playable, kept, jobs, nullptr);
    std::string out;
    for (const Slot& slot : order) {
        const ResultLine& r = slot.refused ? refused[slot.index] : played[slot.index];
        if (!r.played && !slot.refused) {
            report_failure("run-battles", "battle " + std::to_string(r.number) + ": " + r.error);
            status = 1;
        }
        out += result_line_text(r) + "\r\n";
    }
    if (!write_stdout(kCommand, out, "the results")) return 1;
    return status;
}

}  // namespace cybrawl::cli
