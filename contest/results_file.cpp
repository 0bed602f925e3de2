/*
 * Keeps a run's results in a regular file that grows by one line per result. Both openers go
 * through open_regular, then either read the existing lines back or insist that the file is empty;
 * what they return holds an open descriptor or an error, not both. append_result adds lines
 * through that descriptor until close_results gives it up.
 */
#include "contest/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "contest/line_reader.h"

namespace cybrawl {

namespace {

// Non-blocking, so a FIFO is refused below instead of waited on.
ResultsFile open_regular(const std::string& path, struct stat& info) {
    ResultsFile file;
    // Read access is for resuming, which reads and truncates through this same descriptor;
    // O_APPEND puts each write at the file's current end, also after such a cut.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        file.error = "cannot open " + path + ": " + std::strerror(errno);
        return file;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.error = "cannot use " + path + " for results: it is not a regular file";
        ::close(fd);
        return file;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // blocking again for the writes
    file.fd = fd;
    return file;
}

ResultsFile failed(ResultsFile& file, std::string error) {
    close_results(file);
    file.error = std::move(error);
    return file;
}

}  // namespace

ResultsFile open_results_to_resume(const std::string& path, const KeepResult& keep) {
    struct stat info {};
    ResultsFile file = open_regular(path, info);
    if (file.fd < 0) return file;
    std::string problem;
    bool cut_short = false;
    const LinesRead read = read_lines(file.fd, [&](const ReadLine& line) {
        // An unended line is noted but not parsed, since half a line could fail as a result. The
        // cut itself waits until the other lines are accepted, so a refused file keeps its bytes.
        if (!line.ended) {
            cut_short = true;
            return true;
        }
        const std::string where = path + ":" + std::to_string(line.number);
        ResultLineRead result = read_result_line(line.text);
        problem = result.ok ? keep(result.result, where) : where + ": not a result line: " + result.error;
        return problem.empty();
    });
    if (problem.empty()) problem = lines_problem(read, path);
    if (!problem.empty()) return failed(file, problem);
    if (cut_short && ::ftruncate(file.fd, static_cast<off_t>(read.ended_bytes)) != 0)
        return failed(file, "cannot cut the half-written last line off " + path + ": " + std::strerror(errno));
    return file;
}

ResultsFile open_new_results(const std::string& path) {
    struct stat info {};
    ResultsFile file = open_regular(path, info);
    if (file.fd >= 0 && info.st_size > 0)
        return failed(file, path + " holds results already; name a new file, or go on from them with --resume");
    return file;
}

std::string append_result(const ResultsFile& file, const std::string& path, const ResultLine& result) {
    const std::string line = result_line_text(result) + "\r\n";
    size_t written = 0;
    // A write may take only part of the line; the next turn goes on from there.
    while (written < line.size()) {
        const ssize_t n = ::write(file.fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 sets no errno, so it is reported as EIO instead of being retried without
        // end.
        if (n <= 0) return "cannot write " + path + ": " + std::strerror(n < 0 ? errno : EIO);
        written += static_cast<size_t>(n);
    }
    return {};
}

void close_results(ResultsFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
}

}  // namespace cybrawl
