/*
 * Drives read_lines over files, a pipe and a folder, and checks the lines its callback gets, how
 * the reading ended and the message lines_problem makes of that. The fixture writes the bytes of a
 * case to a scratch file, reads them through a real descriptor and copies each line into a Seen,
 * so a case compares whole vectors. The callback steers the reader: true goes on, false stops it.
 * The last test covers open_lines_file, which gives either a descriptor or an error text.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "contest/line_reader.h"
#include "support/temp_folder.h"

namespace {

using cybrawl::kLongestLine;
using cybrawl::LinesEnd;
using cybrawl::LinesRead;
using cybrawl::ReadLine;

// Owns its text, so it can be kept after the callback returns; the defaulted comparison lets
// EXPECT_EQ take whole vectors.
struct Seen {
    long number;
    std::string text;
    bool ended;
    bool operator==(const Seen&) const = default;
};

class LineReaderTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    // Every line read from a file holding `bytes`.
    LinesRead read(const std::string& bytes, std::vector<Seen>& seen) {
        // The unnamed stream is destroyed at the end of this statement, which flushes the bytes
        // before the file is opened for reading. It also truncates, so cases can share one file
        // name.
        std::ofstream(scratch.file("lines"), std::ios::binary) << bytes;
        const int fd = ::open(scratch.file("lines").c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        LinesRead result = cybrawl::read_lines(fd, [&seen](const ReadLine& line) {
            seen.push_back({line.number, std::string(line.text), line.ended});
            return true;
        });
        ::close(fd);
        return result;
    }
};

TEST_F(LineReaderTest, LinesComeWithTheirNumbersWithoutLineEndsOrBlanks) {
    const std::string longest(kLongestLine, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Seen> lines;
        // Counts through the last line end, with blank lines and CRs included. "a\nhalf" gives 2,
        // as "half" has no end; the blank-line case gives 1 + 5 + 2 = 8.
        uint64_t ended_bytes;
    } cases[] = {
        {"LF and CR LF", "a\nb\r\n", {{1, "a", true}, {2, "b", true}}, 5},
        {"blank lines are counted, not given", "\n  \t\r\na\n", {{3, "a", true}}, 8},
        {"a last line without an end", "a\nhalf", {{1, "a", true}, {2, "half", false}}, 2},
        {"a lone CR is part of the line", "a\rb\n", {{1, "a\rb", true}}, 4},
        {"the longest line, and with a CR", longest + "\n" + longest + "\r\n", {{1, longest, true}, {2, longest, true}},
         2 * kLongestLine + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        const LinesRead result = read(c.bytes, seen);
        EXPECT_EQ(result.end, LinesEnd::Done);
        EXPECT_EQ(seen, c.lines);
        EXPECT_EQ(result.ended_bytes, c.ended_bytes);
    }
}

TEST_F(LineReaderTest, ALineLongerThanTheLimitStopsTheReading) {
    const std::string over(kLongestLine + 1, 'x');
    // The text built below adds a line end after each tail, so all four are over-long second
    // lines; the last is made of NUL bytes, which must count towards the limit like others.
    for (const std::string& tail : {over + "\n", over, over + "\r\n", std::string(3 * kLongestLine, '\0')}) {
        SCOPED_TRACE(tail.size());
        std::vector<Seen> seen;
        const LinesRead result = read("first\n" + tail + "\nlast\n", seen);
        EXPECT_EQ(result.end, LinesEnd::TooLong);
        // The number is that of the line refused, though the callback never got it.
        EXPECT_EQ(result.number, 2);
        EXPECT_EQ(seen, (std::vector<Seen>{{1, "first", true}}));  // nothing after it
        EXPECT_EQ(cybrawl::lines_problem(result, "plan.jsonl"),
                  "plan.jsonl: line 2 is longer than 65536 bytes; no plan or result line is");
    }
}

// The reader stops at the limit: a writer that never ends its line is left with its pipe closed.
TEST_F(LineReaderTest, StopsReadingAnEndlessLineFromAPipe) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child closes its own copy of the read end; while that stayed open, its writes would
    // block on a full pipe and never fail.
    if (writer == 0) {
        ::close(ends[0]);
        const std::string zeros(1 << 16, '0');
        for (;;)
            if (::write(ends[1], zeros.data(), zeros.size()) < 0) ::_exit(0);  // the reader is gone: done
    }
    ::close(ends[1]);
    const LinesRead result = cybrawl::read_lines(ends[0], [](const ReadLine&) { return true; });
    ::close(ends[0]);
    int status = 0;
    // The read end has to be closed before this wait, or the writer would stay blocked. Its status
    // goes unchecked, since either a failed write or SIGPIPE may end it.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_EQ(result.end, LinesEnd::TooLong);
}

TEST_F(LineReaderTest, ReadErrorsAndCallersStopsAreTold) {
    // A folder can be opened read-only, but read() on it fails with EISDIR, which gives a
    // dependable read error.
    const int folder = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const LinesRead failed = cybrawl::read_lines(folder, [](const ReadLine&) { return true; });
    ::close(folder);
    EXPECT_EQ(failed.end, LinesEnd::ReadError);
    EXPECT_EQ(cybrawl::lines_problem(failed, "stdin"), "cannot read stdin: Is a directory");

    std::ofstream(scratch.file("three"), std::ios::binary) << "a\nb\nc\n";
    const int fd = ::open(scratch.file("three").c_str(), O_RDONLY);
    int taken = 0;
    // Returns true for "a" and false for "b", so "c" is never handed over.
    const LinesRead stopped = cybrawl::read_lines(fd, [&taken](const ReadLine&) { return ++taken < 2; });
    ::close(fd);
    EXPECT_EQ(stopped.end, LinesEnd::Stopped);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(cybrawl::lines_problem(stopped, "three"), "");
}

TEST_F(LineReaderTest, OnlyRegularFilesAreOpened) {
    // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so this
    // case would hang if open_lines_file waited.
    ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    std::ofstream(scratch.file("plain"), std::ios::binary) << "a\n";
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {scratch.file("fifo"), "cannot read " + scratch.file("fifo") + ": it is not a regular file"},
        {scratch.path(), "cannot read " + scratch.path() + ": it is a folder"},
        {scratch.file("none"), "cannot open " + scratch.file("none") + ": No such file or directory"},
        {scratch.file("plain"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const int fd = cybrawl::open_lines_file(c.path, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fd >= 0, c.error.empty());
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace
