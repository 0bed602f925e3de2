// A file of result lines that a run appends to as battles finish, so a stopped run keeps what it
// finished and a run that goes on from it plays only what is missing.
#pragma once

#include <functional>
#include <string>

#include "contest/ladder_lines.h"

namespace cybrawl {

struct ResultsFile {
    int fd = -1;        // open for appending; -1 after a problem
    std::string error;  // names the file and the problem
};

// Called with each result already in the file and where it was read ("FILE:LINE"); returns "" or
// why the run cannot go on from it (a result of another plan, say).
using KeepResult = std::function<std::string(const ResultLine& result, const std::string& where)>;

// Opens `path` (created when missing) to go on from: every complete line must be a result line and
// is handed to `keep`; a last line without a line end was cut short by a stop and is cut off.
ResultsFile open_results_to_resume(const std::string& path, const KeepResult& keep);

// Opens `path` for a run's results: created when missing, refused when it holds anything already,
// since appending to another run's results would mix them.
ResultsFile open_new_results(const std::string& path);

// Appends the result's line in one write. Returns "" or the problem, naming `path`.
std::string append_result(const ResultsFile& file, const std::string& path, const ResultLine& result);

void close_results(ResultsFile& file);

}  // namespace cybrawl
