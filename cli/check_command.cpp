// check: the program checker on the command line, one line per problem.
#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "ai/program_check.h"
#include "base/escaped_text.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"

namespace cybrawl::cli {

namespace {

const char kCheckHelp[] =
    "usage: cybrawl-cli check PROGRAM...\n"
    "Reads each PROGRAM as the interpreter would and prints one line per problem:\n"
    "  FILE:LINE: message           something the unit will do wrong, worded as a fix\n"
    "  FILE:LINE: note: message     worth knowing, not wrong\n"
    "A name ending in .ai is read as an AI file, any other as plain program text.\n"
    "A program holds at most 1000 lines; reading stops at the first line past them, which is reported.\n"
    "Control characters in names and lines are shown escaped (\\n, \\t, \\x1b, ...).\n"
    "Exit 0 when no program has a problem (notes aside), 1 when one has or stdout cannot be written,\n"
    "2 on a usage error or a file that cannot be read (its message on stderr).\n";

const CommandText kCheck{"check", kCheckHelp};

// The values are the process's exit codes. Over several programs the worst one stands: unreadable
// over problems, problems over clean.
enum CheckExit { kClean = 0, kProblems = 1, kUnreadable = 2 };

// The program's lines, or an error naming the file.
struct ProgramLines {
    std::vector<std::string> lines;
    // Empty when the program was read; otherwise the caller reports it and leaves the lines
    // unchecked.
    std::string error;
};

// The name alone decides how the file is read, in any letter case: "BOT.AI" is decoded as an AI
// file, while "bot.txt" is split as plain text.
ProgramLines read_program(const std::string& path) {
    ProgramLines program;
    if (to_lower_ascii(path).ends_with(".ai")) {
        DecodedAiFile file = decode_ai_file(path);
        if (!file.ok) program.error = file.error;
        program.lines = std::move(file.lines);
        return program;
    }
    FileContent file = read_file(path);
    if (!file.ok) program.error = file.error;
    else program.lines = program_text_lines(file.bytes);
    return program;
}

}  // namespace

int run_check_command(const Args& args) {
    std::vector<std::string> paths;
    CLI::App app;
    set_up_parser(app);
    app.add_option("PROGRAM", paths)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a program's file name is empty"));
    if (int code = parse_command_line(app, args, kCheck); code >= 0) return code;
    // The parser accepts a command line without operands, so an empty list has to be caught here.
    if (paths.empty()) return usage_error(kCheck, "expected at least one program", true);

    int exit_code = kClean;
    for (const std::string& path : paths) {
        ProgramLines program = read_program(path);
        if (!program.error.empty()) {
            report_failure("check", program.error);
            // Set without a condition, so it replaces an earlier kProblems. The loop goes on, and
            // the remaining programs are still checked.
            exit_code = kUnreadable;
            continue;
        }
        for (const ProgramProblem& problem : check_program(program.lines)) {
            std::printf("%s:%d: %s%s\n", escape_controls(path).c_str(), problem.line,
                        is_note(problem.kind) ? "note: " : "", escape_controls(problem.message).c_str());
            // Raises the code only from kClean. If the first program is unreadable and the second
            // has a problem, the exit code stays 2. Notes are printed but never change it.
            if (!is_note(problem.kind) && exit_code == kClean) exit_code = kProblems;
        }
    }
    // Checked last, since buffered output may fail only at the flush. Incomplete output makes the
    // exit code 1, even where an unreadable file had set 2.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return report_failure("check", "cannot write to stdout");
    return exit_code;
}

}  // namespace cybrawl::cli
