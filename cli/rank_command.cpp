// cybrawl-cli rank: result lines of run-battles, from any number of files and machines, into the
// ladder's ranking.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "contest/ladder_lines.h"
#include "contest/line_reader.h"
#include "contest/result_standings.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "cli/ladder_output.h"

namespace cybrawl::cli {

namespace {

constexpr const char* kCommand = "rank";

const char kRankUsage[] =
    "usage: cybrawl-cli rank [--partial] [--csv FILE] [--json FILE] [--html FILE] RESULTS...\n"
    "Ranks the result lines of `cybrawl-cli run-battles` as `cybrawl-cli ladder` ranks its battles.\n"
    "  RESULTS...   files of result lines, in any order; '-' reads stdin\n"
    "  --partial    rank the results there are when some of the plan's battles have none\n"
    "  --csv FILE   also write the ranking and the pairings' results as CSV\n"
    "  --json FILE  also write them as JSON\n"
    "  --html FILE  also write them as a web page that loads nothing from anywhere\n"
    "stdout: the ranking, as `cybrawl-cli ladder` prints it; a battle handed in twice with the same result\n"
    "        counts once (the repeats are counted on stderr)\n"
    "exit: 0 done; 1 a file could not be read, a line could not be read, results of different plans or\n"
    "      two different results of one battle were given, battles of the plan have no result (without\n"
    "      --partial; the count and the first of them are named), or an output could not be written;\n"
    "      2 usage error\n";

const CommandText kRank{kCommand, kRankUsage};

int fail(const std::string& message) {
    report_failure("rank", message);
    return 1;
}

struct Collected {
    std::map<int, ResultLine> by_number;
    std::map<int, std::string> hash_of;  // of the line each battle was read from, to spot a different repeat
    std::string plan;
    std::string plan_seen_at;            // FILE:LINE of the first result
    int total = 0;
    long repeats = 0;                    // identical results of a battle read before
    std::string first_repeat;            // FILE:LINE of the first of them
};

// Returns "" or the problem, naming the file and line.
std::string take_result(Collected& c, std::string_view text, const std::string& where) {
    ResultLineRead read = read_result_line(text);
    if (!read.ok) return where + ": not a result line: " + read.error;
    ResultLine& r = read.result;
    if (c.plan.empty()) {
        c.plan = r.plan;
        c.plan_seen_at = where;
        c.total = r.total;
    } else if (r.plan != c.plan || r.total != c.total) {
        return where + ": a result of plan " + r.plan + ", but " + c.plan_seen_at + " is of plan " + c.plan +
               "; results of different plans are not ranked together";
    }
    auto [it, fresh] = c.hash_of.emplace(r.number, content_hash(text));
    if (!fresh) {
        // A batch runner that retried a job may hand in a battle twice; the same result counts once.
        if (it->second != content_hash(text)) return where + ": battle " + std::to_string(r.number) + " has a different result already";
        if (c.repeats++ == 0) c.first_repeat = where;
        return {};
    }
    // The standings read the scores only; the units' texts need not be held for every battle.
    for (UnitResult& u : r.units) {
        u.name.clear();
        u.author.clear();
        u.ai_file.clear();
    }
    c.by_number.emplace(r.number, std::move(r));
    return {};
}

// Returns "" or the problem, naming the file and line.
std::string collect(int fd, const std::string& file, Collected& c) {
    std::string problem;
    const LinesRead read = read_lines(fd, [&](const ReadLine& line) {
        problem = take_result(c, line.text, file + ":" + std::to_string(line.number));
        return problem.empty();
    });
    return problem.empty() ? lines_problem(read, file) : problem;
}

std::string collect_file(const std::string& file, Collected& c) {
    if (file == "-") return collect(STDIN_FILENO, "stdin", c);
    std::string problem;
    const int fd = open_lines_file(file, problem);
    if (fd < 0) return problem;
    problem = collect(fd, file, c);
    ::close(fd);
    return problem;
}

// "N of the plan's T battles have no result (battles 4, 9, ...)", naming the first few.
std::string missing_battles(const Collected& c) {
    constexpr int kNamed = 10;
    std::string named;
    int count = 0;
    for (int number = 1; number <= c.total; ++number) {
        if (c.by_number.count(number) > 0) continue;
        if (++count <= kNamed) named += (count > 1 ? ", " : "") + std::to_string(number);
    }
    return std::to_string(count) + " of the plan's " + std::to_string(c.total) + " battles have no result (battle" +
           (count > 1 ? "s " : " ") + named + (count > kNamed ? ", ..." : "") + ")";
}

}  // namespace

int run_rank_command(const Args& args) {
    std::vector<std::string> files;
    std::string csv_file, json_file, html_file;
    bool partial = false;
    CLI::App app;
    set_up_parser(app);
    app.add_option("--csv", csv_file)->type_name("FILE")->check(file_name_of("--csv"));
    app.add_option("--json", json_file)->type_name("FILE")->check(file_name_of("--json"));
    app.add_flag("--partial", partial);
    app.add_option("--html", html_file)->type_name("FILE")->check(file_name_of("--html"));
    app.add_option("RESULTS", files)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a file name of result lines is empty ('-' reads stdin)"));
    if (int code = parse_command_line(app, args, kRank); code >= 0) return code;
    if (files.empty()) return usage_error(kRank, "name at least one file of result lines ('-' for stdin)", true);

    Collected c;
    for (const std::string& file : files)
        if (std::string problem = collect_file(file, c); !problem.empty()) return fail(problem);
    if (c.by_number.empty()) return fail("no result lines in " + files.front() + (files.size() > 1 ? " and the rest" : ""));
    if (c.repeats > 0)
        report_failure(kCommand, std::to_string(c.repeats) + " result line" + (c.repeats > 1 ? "s repeat" : " repeats") +
                                     " a battle read before with the same result, counted once (the first at " +
                                     c.first_repeat + ")");

    std::vector<ResultLine> results;
    for (auto& [number, r] : c.by_number) {
        if (number > c.total) return fail("battle " + std::to_string(number) + " is beyond the plan's " + std::to_string(c.total));
        results.push_back(std::move(r));
    }
    if (static_cast<int>(results.size()) < c.total) {
        if (!partial) return fail(missing_battles(c) + "; --partial ranks the rest");
        report_failure(kCommand, missing_battles(c) + "; ranking the rest");
    }
    for (const ResultLine& r : results)
        if (!r.played) report_failure("rank", "battle " + std::to_string(r.number) + ": " + r.error);
    const LadderStandings standings = standings_of(results);
    const int status = write_standings(kCommand, standings, csv_file, json_file);
    return status | write_standings_page(kCommand, standings, html_file);
}

}  // namespace cybrawl::cli
