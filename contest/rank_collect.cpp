/*
 * Feeds result lines into one RankCollection that the caller keeps across sources, so the plan
 * check and the repeat check also work between files. Each line is parsed into a reused buffer,
 * matched against the first line's plan and total, checked for a repeat, and only then added to
 * the tally. The first problem ends the reading; results added before it stay in the collection.
 */
#include "contest/rank_collect.h"

#include <unistd.h>

#include <functional>

#include "contest/line_reader.h"

namespace cybrawl {

namespace {

std::string where(const std::string& source, long line) { return source + ":" + std::to_string(line); }

// Returns "" or the problem, naming the source and line.
std::string take_result(RankCollection& c, std::string_view text, const std::string& source, long line) {
    const std::string problem = read_result_line_into(text, c.line);
    if (!problem.empty()) return where(source, line) + ": not a result line: " + problem;
    const ResultLine& r = c.line;
    if (c.plan.empty()) {
        c.plan = r.plan;
        c.plan_seen_at = where(source, line);
        c.total = r.total;
    } else if (r.plan != c.plan || r.total != c.total) {
        return where(source, line) + ": a result of plan " + r.plan + ", but " + c.plan_seen_at + " is of plan " + c.plan +
               "; results of different plans are not ranked together";
    }
    const uint64_t hash = std::hash<std::string_view>{}(text);
    // The hash covers the line's text, so a repeat is recognised by its spelling: the same battle
    // written in any other way counts as a different result.
    const auto [it, fresh] = c.hash_of.try_emplace(r.number, hash);
    if (!fresh) {
        // A batch runner that retried a job may hand in a battle twice; the same result counts once.
        if (it->second != hash) return where(source, line) + ": battle " + std::to_string(r.number) + " has a different result already";
        if (c.repeats++ == 0) c.first_repeat = where(source, line);
        return {};
    }
    if (!r.played) c.not_played.emplace(r.number, r.error);
    add_result(c.results, r);
    return {};
}

}  // namespace

std::string collect_results(int fd, const std::string& source, RankCollection& c) {
    std::string problem;
    const LinesRead read = read_lines(fd, [&](const ReadLine& line) {
        problem = take_result(c, line.text, source, line.number);
        return problem.empty();
    });
    // A problem from take_result ends the read as Stopped, for which lines_problem returns "", so
    // it has to be handed on from here.
    return problem.empty() ? lines_problem(read, source) : problem;
}

std::string collect_results_file(const std::string& file, RankCollection& c) {
    if (file == "-") return collect_results(STDIN_FILENO, "stdin", c);
    std::string problem;
    const int fd = open_lines_file(file, problem);
    if (fd < 0) return problem;
    problem = collect_results(fd, file, c);
    ::close(fd);
    return problem;
}

std::string missing_battles(const RankCollection& c) {
    constexpr int kNamed = 10;
    const long long count = c.total - static_cast<long long>(c.hash_of.size());
    std::string named;
    int listed = 0;
    // `number` is wider than `total`, so the loop can step past the largest int and end. With 12
    // battles and only 4 and 9 absent, `named` becomes "4, 9".
    for (long long number = 1; number <= c.total && listed < kNamed; ++number)
        if (c.hash_of.count(static_cast<int>(number)) == 0) named += (listed++ > 0 ? ", " : "") + std::to_string(number);
    return std::to_string(count) + " of the plan's " + std::to_string(c.total) + " battles have no result (battle" +
           (count > 1 ? "s " : " ") + named + (count > kNamed ? ", ..." : "") + ")";
}

}  // namespace cybrawl
