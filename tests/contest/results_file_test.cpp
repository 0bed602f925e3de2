/*
 * Checks how a results file is opened for a new run or to go on with one, mostly by comparing its
 * bytes before and after. The fixture's resume runs the whole sequence: open, pass each held line
 * to a callback, append battle 9 if a descriptor came back, close. Where battle 9 lands shows what
 * was kept and what was cut.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "contest/results_file.h"
#include "support/temp_folder.h"

namespace {

using namespace cybrawl;

ResultLine result(int number, const std::string& plan = "0123456789abcdef") {
    BattleLine line;
    line.plan = plan;
    line.number = number;
    line.total = 9;
    line.seed = 5;
    line.bots = {{"a.ai", "1"}, {"b.ai", "2"}};
    return failed_result(line, "not played in this test");
}

// Ends in CR LF because append_result does; the expected contents below rely on the two being the
// same.
std::string text_of(int number) { return result_line_text(result(number)) + "\r\n"; }

class ResultsFileTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;
    // Built from scratch, so it must be declared after it. The last test points it at a FIFO.
    std::string path = scratch.file("results.jsonl");

    // The battle numbers the file held, as `keep` saw them, after opening it to go on.
    std::vector<int> resume(std::string& error, const KeepResult& also = nullptr) {
        // An empty string from the callback accepts a line and any other text refuses it. The
        // number is noted before `also` is asked, so a refused line is in the list too.
        std::vector<int> kept;
        ResultsFile file = open_results_to_resume(path, [&](const ResultLine& r, const std::string& where) {
            kept.push_back(r.number);
            return also ? also(r, where) : std::string();
        });
        error = file.error;
        // Nothing is written after a failed open, so a test can then check that the file kept its
        // bytes.
        if (file.fd >= 0) EXPECT_EQ(append_result(file, path, result(9)), "");
        close_results(file);
        return kept;
    }
};

TEST_F(ResultsFileTest, GoingOnKeepsCompleteLinesAndCutsAHalfWrittenOne) {
    const std::string two = text_of(1) + text_of(2);
    // Only a line with its end counts as complete: dropping the last 2 bytes of battle 3 removes
    // just CR LF, yet the line is cut and its number is not kept.
    const struct {
        const char* name;
        std::string before;
        std::vector<int> kept;
        std::string after;
    } cases[] = {
        {"missing file", "", {}, text_of(9)},
        {"complete lines", two, {1, 2}, two + text_of(9)},
        {"a half-written line", two + text_of(3).substr(0, 40), {1, 2}, two + text_of(9)},
        {"a whole line without its end is still cut short", two + text_of(3).substr(0, text_of(3).size() - 2), {1, 2},
         two + text_of(9)},
        {"LF line ends", "\n" + result_line_text(result(4)) + "\n", {4}, "\n" + result_line_text(result(4)) + "\n" + text_of(9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left; an empty `before` then means no file at all.
        std::remove(path.c_str());
        if (!c.before.empty()) scratch.write("results.jsonl", c.before);
        std::string error;
        EXPECT_EQ(resume(error), c.kept);
        EXPECT_EQ(error, "");
        EXPECT_EQ(scratch.read("results.jsonl"), c.after);
    }
}

TEST_F(ResultsFileTest, AFileThatCannotBeGoneOnFromIsLeftAsItWas) {
    // The half-written tail would be cut if the file could be gone on from. The bad second line
    // must prevent that cut too, so the bytes stay as they were.
    const std::string damaged = text_of(1) + "{\"plan\": 3}\r\n" + text_of(2).substr(0, 30);
    scratch.write("results.jsonl", damaged);
    std::string error;
    resume(error);
    EXPECT_EQ(error, path + ":2: not a result line: \"plan\" is missing");
    EXPECT_EQ(scratch.read("results.jsonl"), damaged);

    // Both lines are well formed here; the refusal comes from the callback, whose text becomes the
    // error as it stands.
    const std::string other = text_of(1) + result_line_text(result(2, "fedcba9876543210")) + "\r\n";
    scratch.write("results.jsonl", other);
    resume(error, [](const ResultLine& r, const std::string& where) {
        return r.plan == "0123456789abcdef" ? std::string() : where + ": another plan";
    });
    EXPECT_EQ(error, path + ":2: another plan");
    EXPECT_EQ(scratch.read("results.jsonl"), other);
}

TEST_F(ResultsFileTest, ANewRunRefusesAFileThatHoldsResultsOrIsNotAFile) {
    // Opening a FIFO can block until its other end is opened, so these cases also need the open to
    // return by itself.
    ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    scratch.write("held.jsonl", text_of(1));
    scratch.write("empty.jsonl", "");
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {scratch.file("new.jsonl"), ""},
        {scratch.file("empty.jsonl"), ""},
        {scratch.file("held.jsonl"), scratch.file("held.jsonl") + " holds results already; name a new file, or go on from them with --resume"},
        {scratch.file("fifo"), "cannot use " + scratch.file("fifo") + " for results: it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ResultsFile file = open_new_results(c.path);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(file.fd >= 0, c.error.empty());
        // Also called when the open failed, so close_results has to accept a file without a
        // descriptor.
        close_results(file);
    }
    std::string error;
    path = scratch.file("fifo");
    resume(error);
    EXPECT_EQ(error, "cannot use " + path + " for results: it is not a regular file");
}

}  // namespace
