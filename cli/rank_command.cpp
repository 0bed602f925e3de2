// cybrawl-cli rank: result lines of run-battles, from any number of files and machines, into the
// ladder's ranking.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "contest/ladder_lines.h"
#include "contest/result_standings.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "cli/ladder_output.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "rank";

const char kRankUsage[] =
    "usage: cybrawl-cli rank [--csv FILE] [--json FILE] [--html FILE] RESULTS...\n"
    "Ranks the result lines of `cybrawl-cli run-battles` as `cybrawl-cli ladder` ranks its battles.\n"
    "  RESULTS...   files of result lines, in any order; '-' reads stdin\n"
    "  --csv FILE   also write the ranking and the pairings' results as CSV\n"
    "  --json FILE  also write them as JSON\n"
    "  --html FILE  also write them as a web page that loads nothing from anywhere\n"
    "stdout: the ranking, as `cybrawl-cli ladder` prints it\n"
    "exit: 0 done; 1 a file could not be read, a line could not be read, results of different plans or\n"
    "      two different results of one battle were given, or an output could not be written;\n"
    "      2 usage error\n";

const CommandText kRank{kCommand, kRankUsage};

int fail(const std::string& message) {
    report_failure("rank", message);
    return 1;
}

struct Collected {
    std::map<int, ResultLine> by_number;
    std::map<int, std::string> text_of;   // the line each battle was read from, to spot a different repeat
    std::string plan;
    std::string plan_seen_at;             // FILE:LINE of the first result
    int total = 0;
};

// Returns "" or the problem, naming the file and line.
std::string collect(std::istream& in, const std::string& file, Collected& c) {
    std::string problem;
    for_each_line(in, [&](long line_number, const std::string& text) {
        if (!problem.empty()) return;
        const std::string where = file + ":" + std::to_string(line_number);
        ResultLineRead read = text.empty() ? ResultLineRead{false, {}, "the line is too long"} : read_result_line(text);
        if (!read.ok) {
            problem = where + ": not a result line: " + read.error;
            return;
        }
        const ResultLine& r = read.result;
        if (c.plan.empty()) {
            c.plan = r.plan;
            c.plan_seen_at = where;
            c.total = r.total;
        } else if (r.plan != c.plan || r.total != c.total) {
            problem = where + ": a result of plan " + r.plan + ", but " + c.plan_seen_at + " is of plan " + c.plan +
                      "; results of different plans are not ranked together";
            return;
        }
        auto [it, fresh] = c.text_of.emplace(r.number, text);
        if (!fresh) {
            // A batch runner that retried a job may hand in a battle twice; the same result counts once.
            if (it->second != text) problem = where + ": battle " + std::to_string(r.number) + " has a different result already";
            return;
        }
        c.by_number.emplace(r.number, r);
    });
    if (problem.empty() && in.bad()) problem = "cannot read " + file;
    return problem;
}

}  // namespace

int run_rank_command(const Args& args) {
    std::vector<std::string> files;
    std::string csv_file, json_file, html_file;
    CLI::App app;
    set_up_parser(app);
    app.add_option("--csv", csv_file)->type_name("FILE")->check(file_name_of("--csv"));
    app.add_option("--json", json_file)->type_name("FILE")->check(file_name_of("--json"));
    app.add_option("--html", html_file)->type_name("FILE")->check(file_name_of("--html"));
    app.add_option("RESULTS", files)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a file name of result lines is empty ('-' reads stdin)"));
    if (int code = parse_command_line(app, args, kRank); code >= 0) return code;
    if (files.empty()) return usage_error(kRank, "name at least one file of result lines ('-' for stdin)", true);

    Collected c;
    for (const std::string& file : files) {
        std::string problem;
        if (file == "-") {
            problem = collect(std::cin, "stdin", c);
        } else {
            std::ifstream in(file, std::ios::binary);
            if (!in) return fail("cannot open " + file);
            problem = collect(in, file, c);
        }
        if (!problem.empty()) return fail(problem);
    }
    if (c.by_number.empty()) return fail("no result lines in " + files.front() + (files.size() > 1 ? " and the rest" : ""));

    std::vector<ResultLine> results;
    for (auto& [number, r] : c.by_number) {
        if (number > c.total) return fail("battle " + std::to_string(number) + " is beyond the plan's " + std::to_string(c.total));
        results.push_back(std::move(r));
    }
    if (static_cast<int>(results.size()) < c.total)
        std::fprintf(stderr, "cybrawl-cli rank: %d of the plan's %d battles have no result; ranking the rest\n",
                     c.total - static_cast<int>(results.size()), c.total);
    for (const ResultLine& r : results)
        if (!r.played) report_failure("rank", "battle " + std::to_string(r.number) + ": " + r.error);
    const LadderStandings standings = standings_of(results);
    const int status = write_standings(kCommand, standings, csv_file, json_file);
    return status | write_standings_page(kCommand, standings, html_file);
}

}  // namespace cybrawl::cli
