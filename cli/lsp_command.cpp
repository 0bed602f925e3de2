// lsp: the language server on stdin and stdout, for editors that speak the language-server
// protocol. Diagnostics wait until the editor has been quiet for a moment, so typing a word
// checks the program once, not once per letter.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/lsp_framing.h"
#include "cli/lsp_server.h"

namespace cybrawl::cli {

namespace {

const char kLspHelp[] =
    "usage: cybrawl-cli lsp [--stdio]\n"
    "A language server for editors (VS Code, Kate, Neovim, Emacs, Helix) on stdin and stdout:\n"
    "the problems of cybrawl-cli check while you type, help on hover, completion of commands,\n"
    "values and labels, and going to a label. Programs are .cbot or .txt files; .ai files are\n"
    "decoded and checked. --stdio is accepted for editors that pass it.\n";

const CommandText kLsp{"lsp", kLspHelp};

// How long the editor must be quiet before changed programs are checked.
constexpr int kDiagnosticsDelayMs = 150;

enum class Input { Ready, Quiet, Ended };

// Waits for input on stdin, at most `timeout_ms` (-1: for ever).
Input wait_for_input(int timeout_ms) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&fd, 1, timeout_ms);
        if (ready > 0) return Input::Ready;
        if (ready == 0) return Input::Quiet;
        if (errno != EINTR) return Input::Ended;
    }
}

// False at the end of the input or on a read error.
bool read_some(MessageReader& reader) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0) {
            reader.feed(std::string_view(chunk, static_cast<size_t>(got)));
            return true;
        }
        if (got == 0 || errno != EINTR) return false;
    }
}

bool send(const json& message) {
    const std::string framed = frame_message(message.dump(-1, ' ', false, json::error_handler_t::replace));
    return std::fwrite(framed.data(), 1, framed.size(), stdout) == framed.size() && std::fflush(stdout) == 0;
}

bool send_all(const std::vector<json>& messages) {
    for (const json& message : messages)
        if (!send(message)) return false;
    return true;
}

}  // namespace

int run_lsp_command(const Args& args) {
    bool stdio = false;
    CLI::App app;
    set_up_parser(app);
    app.add_flag("--stdio", stdio);
    if (int code = parse_command_line(app, args, kLsp); code >= 0) return code;

    ServerState state;
    MessageReader reader;
    bool ended = false;
    while (state.phase != ServerPhase::Exited) {
        Frame frame = reader.next();
        bool sent = true;
        if (frame.status == FrameStatus::Malformed) {
            sent = send(error_response(nullptr, kParseError, frame.problem));
        } else if (frame.status == FrameStatus::Message) {
            sent = send_all(handle_message(state, frame.body));
        } else if (ended) {
            break;
        } else {
            const Input input = wait_for_input(diagnostics_due(state) ? kDiagnosticsDelayMs : -1);
            if (input == Input::Quiet) sent = send_all(publish_due_diagnostics(state));
            else ended = input == Input::Ended || !read_some(reader);
        }
        if (!sent) {
            std::fputs("cybrawl-cli lsp: cannot write to stdout\n", stderr);
            return 1;
        }
    }
    // An editor that closes the pipe without "exit" has gone away; so says the exit code.
    return state.phase == ServerPhase::Exited ? state.exit_code : 1;
}

}  // namespace cybrawl::cli
