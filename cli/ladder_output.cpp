/*
 * Shows a running count on stderr and delivers finished standings to stdout and to files. Progress
 * stays off stdout, so a redirected ranking holds only the table. The writers report their own
 * failures and return a status, leaving the exit code to the caller.
 */
#include "cli/ladder_output.h"

#include <unistd.h>

#include <cstdio>

#include "base/file_paths.h"
#include "cli/command_line.h"
#include "contest/ladder_page.h"

namespace cybrawl::cli {

LadderProgress::LadderProgress() : shown_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

void LadderProgress::show(int done, int total) {
    if (!shown_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // The average since construction. With 20 of 100 battles done after 10 s the rate is 2 a
    // second and 40 s are left; the guards avoid dividing by zero.
    const double rate = seconds > 0 ? done / seconds : 0.0;
    const double left = rate > 0 ? (total - done) / rate : 0.0;
    // The carriage return rewrites the same line, and the trailing spaces cover the end of a
    // slightly longer earlier text.
    std::fprintf(stderr, "\r%d of %d battles, %.1f a second, %.0f s left   ", done, total, rate, left);
    line_open_ = true;
}

void LadderProgress::end_line() {
    if (line_open_) std::fputc('\n', stderr);
    line_open_ = false;
}

bool write_stdout(const char* command, const std::string& bytes, const char* what) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "cybrawl-cli %s: cannot write %s to stdout\n", command, what);
    return false;
}

int write_standings(const char* command, const LadderStandings& standings, const std::string& csv_file,
                    const std::string& json_file) {
    int status = write_stdout(command, standings_table(standings), "the ranking") ? 0 : 1;
    // Made only when asked for: a million pairings take seconds and hundreds of megabytes to write.
    using Writer = std::string (*)(const LadderStandings&);
    // A failed file does not end the loop, so the other is still written.
    for (auto [file, bytes_of] : {std::pair<const std::string*, Writer>{&csv_file, standings_csv}, {&json_file, standings_json}}) {
        if (file->empty()) continue;
        std::string error = write_file_atomically(*file, bytes_of(standings));
        if (!error.empty()) {
            report_failure(command, error);
            status = 1;
        }
    }
    return status;
}

int write_standings_page(const char* command, const LadderStandings& standings, const std::string& html_file,
                         const ReplayLinks& replays) {
    if (html_file.empty()) return 0;
    std::string error = write_file_atomically(html_file, standings_html(standings, replays));
    if (error.empty()) return 0;
    report_failure(command, error);
    return 1;
}

}  // namespace cybrawl::cli
