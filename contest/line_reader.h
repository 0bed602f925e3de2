// Lines of JSON read from a file or stdin, at most one line held at a time: a plan or a result
// file may be long, and input that is none of ours (gigabytes without a line end) must not take
// the memory before it is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cybrawl {

// A line of ten bots is well under this; a longer line is none of ours.
constexpr size_t kLongestLine = 64 * 1024;

struct ReadLine {
    long number = 0;        // counting every line, blank ones too, from 1
    std::string_view text;  // without its LF or CR LF
    bool ended = false;     // false for a last line that has no line end (it may be half-written)
};

enum class LinesEnd { Done, Stopped, TooLong, ReadError };

struct LinesRead {
    LinesEnd end = LinesEnd::Done;
    long number = 0;               // the line that was too long
    std::string error;             // for ReadError: why, as strerror words it
    uint64_t ended_bytes = 0;      // bytes up to and including the last line end read
};

// Calls `take` for every line of `fd` that is not blank, in turn, until it returns false (Stopped)
// or the input ends. Reads in chunks with read(2), so a read error is told from the end of input.
// When input is not there yet, `idle` (if given) is called, and again every 50 ms while it returns
// true (work of its own is under way), so a caller can hand out what it finished meanwhile.
LinesRead read_lines(int fd, const std::function<bool(const ReadLine& line)>& take,
                     const std::function<bool()>& idle = nullptr);

// One line naming `source` ("stdin", a file name) and what stopped `read`; "" when it was read
// to its end or stopped by the caller.
std::string lines_problem(const LinesRead& read, const std::string& source);

// Opens a file of lines to read: a regular file only, so a FIFO or a device is refused instead of
// waited on. Returns the descriptor, or -1 with `error` naming the file and the problem.
int open_lines_file(const std::string& path, std::string& error);

}  // namespace cybrawl
