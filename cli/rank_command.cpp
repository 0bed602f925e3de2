// cybrawl-cli rank: result lines of run-battles, from any number of files and machines, into the
// ladder's ranking.
#include <string>
#include <utility>
#include <vector>

#include "contest/rank_collect.h"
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

// Turns a message into the exit code for failure, so that callers can report and return in one
// statement. Notices that should not end the command call `report_failure` directly instead.
int fail(const std::string& message) {
    report_failure("rank", message);
    return 1;
}

}  // namespace

// Works in three stages: parse the options, collect the lines of all files into one
// `RankCollection`, then rank and write. Nothing is ranked or written until every file has been
// read and the count of battles checked.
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
    // `TakeAll` gathers the positional arguments into `files`, and the check refuses an empty name
    // among them.
    app.add_option("RESULTS", files)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a file name of result lines is empty ('-' reads stdin)"));
    // A code of 0 or more ends the command here; a negative one means parsing succeeded and the
    // command goes on.
    if (int code = parse_command_line(app, args, kRank); code >= 0) return code;
    if (files.empty()) return usage_error(kRank, "name at least one file of result lines ('-' for stdin)", true);

    // Shared by all files, so repeats and conflicts are found across files as well as within one.
    RankCollection c;
    // The first file with a problem ends the command, and later files are not read.
    for (const std::string& file : files)
        if (std::string problem = collect_results_file(file, c); !problem.empty()) return fail(problem);
    // Files that were read but held no results would otherwise give an empty ranking.
    if (c.hash_of.empty()) return fail("no result lines in " + files.front() + (files.size() > 1 ? " and the rest" : ""));
    // Repeats are a notice only: they change neither the ranking nor the exit code.
    if (c.repeats > 0)
        report_failure(kCommand, std::to_string(c.repeats) + " result line" + (c.repeats > 1 ? "s repeat" : " repeats") +
                                     " a battle read before with the same result, counted once (the first at " +
                                     c.first_repeat + ")");
    // Compares the battles that have a result with the plan's total. With 8 of 10 present, the
    // command fails unless --partial is given, in which case it names the gap and ranks the 8. The
    // cast keeps the comparison signed.
    if (static_cast<long long>(c.hash_of.size()) < c.total) {
        if (!partial) return fail(missing_battles(c) + "; --partial ranks the rest");
        report_failure(kCommand, missing_battles(c) + "; ranking the rest");
    }
    // Battles that ended in an error are listed on stderr without affecting the exit status.
    for (const auto& [number, error] : c.not_played) report_failure("rank", "battle " + std::to_string(number) + ": " + error);
    // The results are moved out, so `c.results` must not be read after this line.
    const LadderStandings standings = standings_of(std::move(c.results));
    // The status is kept, not returned at once, so the web page is still attempted when the CSV or
    // JSON fails. The bitwise OR then leaves a nonzero code if either call gave one.
    const int status = write_standings(kCommand, standings, csv_file, json_file);
    return status | write_standings_page(kCommand, standings, html_file);
}

}  // namespace cybrawl::cli
