// cybrawl-cli replay: what a replay file holds, and whether its battle still plays the same.
#include <cstdio>
#include <string>

#include "base/escaped_text.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "replay/replay_file.h"
#include "replay/replay_verify.h"

namespace cybrawl::cli {

namespace {

const char kReplayUsage[] =
    "usage: cybrawl-cli replay [options] FILE\n"
    "  FILE               a replay file (battle --replay, tournament --replays, ladder --replays)\n"
    "  --verify           play the battle again from the replay's inputs and compare\n"
    "  --dir DIR          where --verify finds the AI files (by their content) and the map\n"
    "                     (default: the current directory)\n"
    "stdout: one line describing the battle, then its summary (CR LF line ends); with --verify,\n"
    "        whether it still plays the same or where it first differs\n"
    "exit: 0 read (and with --verify, plays the same); 1 the file cannot be read, an AI file is\n"
    "      missing, or the battle now plays differently; 2 usage error\n";

const CommandText kReplay{"replay", kReplayUsage};

struct Options {
    std::string file;
    std::string folder;
    bool verify = false;
};

// Returns -1 when the command should go on and an exit code of 0 or more when it should end, the
// same convention as `parse_command_line`.
int parse_options(const Args& args, Options& o) {
    CLI::App app;
    set_up_parser(app);
    app.add_flag("--verify", o.verify);
    app.add_option("--dir", o.folder)->type_name("DIR")->check(file_name_of("--dir"));
    app.add_option("FILE", o.file)->required()->check(file_name("the replay file name is empty"));
    if (int code = parse_command_line(app, args, kReplay); code >= 0) return code;
    // An empty folder can only mean that --dir was not given, because its check refuses an empty
    // value.
    if (!o.folder.empty() && !o.verify) return usage_error(kReplay, "--dir is for --verify", false);
    return -1;
}

// Flushes at once, so a write error hidden by buffering shows in the result. `ferror` also catches
// an error left on the stream by an earlier write, which a successful flush would not reveal.
bool print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Plays the battle again and maps the verdict to an exit code: 0 when it matches, 1 when it
// differs, and whatever `report_failure` returns when the comparison could not be made.
int verify(const Replay& replay, const Options& o) {
    const ReplayVerdict verdict = verify_replay(replay, o.folder);
    // Must be tested first: a replay that could not be played again has neither matched nor
    // differed.
    if (!verdict.error.empty()) return report_failure("replay", verdict.error);
    if (verdict.same()) {
        print("The battle plays the same as its replay.\n");
        return 0;
    }
    // Dereferenced only here, after the error and the matching case have both returned.
    const ReplayDifference& d = *verdict.difference;
    std::string line = "The battle plays differently: first at pass " + std::to_string(d.pass);
    // Unit 0 stands for no particular unit and is left out. A difference for unit 3 at pass 120
    // reads "first at pass 120, unit 3: ...".
    if (d.unit > 0) line += ", unit " + std::to_string(d.unit);
    // The description of the difference may carry text from the battle, so control characters are
    // escaped to keep it on one line.
    line += ": " + escape_controls(d.what) + "\n";
    print(line);
    return 1;
}

}  // namespace

int run_replay_command(const Args& args) {
    Options o;
    if (int parsed = parse_options(args, o); parsed >= 0) return parsed;
    const ReplayReadResult read = read_replay_file(o.file);
    if (!read.ok()) return report_failure("replay", read.error);
    // With --verify the verdict takes the place of the description and summary, which are not
    // printed.
    if (o.verify) return verify(read.replay, o);
    // The description is escaped and given a CR LF to match the summary's line ends; the summary
    // follows unescaped, since escaping would destroy its line breaks.
    if (!print(escape_controls(replay_description(read.replay)) + "\r\n" + read.replay.summary)) {
        std::fputs("cybrawl-cli replay: cannot write to stdout\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace cybrawl::cli
