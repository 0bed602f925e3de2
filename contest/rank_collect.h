// Result lines gathered from any number of files for `rank`, each battle added to the standings'
// tally as it is read: of a battle number only what the checks need is kept (the hash of its line,
// to tell an identical repeat from a different result, and why it was not played, for the report),
// so a million results take memory for their bots, not for their lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "contest/ladder_lines.h"
#include "contest/result_standings.h"

namespace cybrawl {

struct RankCollection {
    ResultTally results;
    std::unordered_map<int, uint64_t> hash_of;  // by battle number: the hash of the line it was read from
    std::map<int, std::string> not_played;      // by battle number: why
    std::string plan;
    std::string plan_seen_at;                   // FILE:LINE of the first result
    int total = 0;
    long repeats = 0;                           // identical results of a battle read before
    std::string first_repeat;                   // FILE:LINE of the first of them
    ResultLine line;                            // the line being read, its buffers reused
};

// Adds the result lines of `fd`, read as `source` ("stdin", a file name). Returns "" or the
// problem, naming the source and line; reading stops at the first.
std::string collect_results(int fd, const std::string& source, RankCollection& c);
// The same for a file by name, '-' for stdin.
std::string collect_results_file(const std::string& file, RankCollection& c);

// "N of the plan's T battles have no result (battles 4, 9, ...)", naming the first few.
std::string missing_battles(const RankCollection& c);

}  // namespace cybrawl
