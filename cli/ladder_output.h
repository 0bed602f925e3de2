// What the ladder and rank commands share: progress on a terminal, and the standings written to
// stdout, --csv and --json.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "contest/ladder_page.h"
#include "contest/ladder_standings.h"

namespace cybrawl::cli {

// Battles done of all, battles a second and the time left, rewritten in place on stderr when it
// is a terminal.
class LadderProgress {
public:
    LadderProgress();
    void show(int done, int total);
    void end_line();

private:
    bool shown_;
    bool line_open_ = false;
    std::chrono::steady_clock::time_point start_;
};

// The table on stdout, the CSV and JSON files when named. Returns 0, or 1 after naming on stderr
// what could not be written.
int write_standings(const char* command, const LadderStandings& standings, const std::string& csv_file,
                    const std::string& json_file);

// The standings as a web page in `html_file`, when it is named, with links to the replays in
// `replays` when its folder is named. Returns 0, or 1 after naming on stderr what could not be written.
int write_standings_page(const char* command, const LadderStandings& standings, const std::string& html_file,
                         const ReplayLinks& replays = {});

// Writes `bytes` to stdout; false (after a message naming `what`) when it could not.
bool write_stdout(const char* command, const std::string& bytes, const char* what);

}  // namespace cybrawl::cli
