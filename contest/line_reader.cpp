#include "contest/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace cybrawl {

namespace {

constexpr size_t kChunk = 64 * 1024;

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

constexpr int kIdleMilliseconds = 50;

// Calls `idle` while nothing is there to read and it has work under way.
void wait_for_input(int fd, const std::function<bool()>& idle) {
    if (!idle) return;
    pollfd ready{fd, POLLIN, 0};
    for (int timeout = 0; ::poll(&ready, 1, timeout) == 0 && idle();) timeout = kIdleMilliseconds;
}

// A read that waits on a non-blocking descriptor instead of failing with EAGAIN.
ssize_t read_some(int fd, char* into, size_t size, const std::function<bool()>& idle) {
    wait_for_input(fd, idle);
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0 || errno == EINTR) {
            if (got >= 0) return got;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, -1);
    }
}

}  // namespace

LinesRead read_lines(int fd, const std::function<bool(const ReadLine& line)>& take, const std::function<bool()>& idle) {
    LinesRead read;
    std::vector<char> chunk(kChunk);
    std::string line;  // never longer than kLongestLine + 1 (its CR)
    long number = 1;
    uint64_t offset = 0;
    auto too_long = [&] {
        read.end = LinesEnd::TooLong;
        read.number = number;
        return read;
    };
    for (;;) {
        const ssize_t got = read_some(fd, chunk.data(), chunk.size(), idle);
        if (got < 0) {
            read.end = LinesEnd::ReadError;
            read.error = std::strerror(errno);
            return read;
        }
        if (got == 0) break;
        for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
            // The line's bytes in this chunk in one step: `rank` reads hundreds of megabytes.
            const char* end = static_cast<const char*>(std::memchr(chunk.data() + i, '\n', static_cast<size_t>(got) - i));
            const size_t run = (end ? static_cast<size_t>(end - chunk.data()) : static_cast<size_t>(got)) - i;
            // One byte over, for a CR, before the line is known to be too long.
            if (line.size() + run > kLongestLine + 1) return too_long();
            line.append(chunk.data() + i, run);
            offset += run + (end ? 1 : 0);
            i += run;
            if (!end) break;
            read.ended_bytes = offset;
            const std::string_view text = without_cr(line);
            if (text.size() > kLongestLine) return too_long();
            if (!blank(text) && !take(ReadLine{number, text, true})) {
                read.end = LinesEnd::Stopped;
                return read;
            }
            line.clear();
            ++number;
        }
    }
    const std::string_view text = without_cr(line);
    if (text.size() > kLongestLine) return too_long();
    if (!blank(text) && !take(ReadLine{number, text, false})) read.end = LinesEnd::Stopped;
    return read;
}

std::string lines_problem(const LinesRead& read, const std::string& source) {
    switch (read.end) {
        case LinesEnd::TooLong:
            return source + ": line " + std::to_string(read.number) + " is longer than " + std::to_string(kLongestLine) +
                   " bytes; no plan or result line is";
        case LinesEnd::ReadError:
            return "cannot read " + source + ": " + read.error;
        case LinesEnd::Done:
        case LinesEnd::Stopped:
            break;
    }
    return {};
}

int open_lines_file(const std::string& path, std::string& error) {
    // Non-blocking, so a FIFO without a writer is refused below instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": " + (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace cybrawl
