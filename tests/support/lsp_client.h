// Drives `cybrawl-cli lsp` as an editor does: a child process on two pipes, messages framed with
// Content-Length, requests answered by id, notifications kept until asked for.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <string>

namespace cybrawl::testing {

using nlohmann::json;

class LspClient {
public:
    LspClient() {
        int to_server[2];
        int from_server[2];
        if (pipe(to_server) != 0 || pipe(from_server) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_server[0], STDIN_FILENO);
            dup2(from_server[1], STDOUT_FILENO);
            for (int fd : {to_server[0], to_server[1], from_server[0], from_server[1]}) close(fd);
            execl(CYBRAWL_CLI_PATH, "cybrawl-cli", "lsp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_server[0]);
        close(from_server[1]);
        in_ = to_server[1];
        out_ = from_server[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~LspClient() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    LspClient(const LspClient&) = delete;
    LspClient& operator=(const LspClient&) = delete;

    void send_raw(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t put = write(in_, bytes.data() + at, bytes.size() - at);
            if (put <= 0) return;
            at += static_cast<size_t>(put);
        }
    }
    void send_body(const std::string& body) {
        send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void notify(const std::string& method, const json& params) {
        send_body(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
    }
    // The whole response (result or error) to a new request.
    json request(const std::string& method, const json& params) {
        const int id = ++last_id_;
        send_body(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
        return response_to(id);
    }
    json response_to(const json& id) {
        for (;;) {
            json message = read_message();
            if (message.is_null()) return message;
            if (message.contains("id") && message["id"] == id && !message.contains("method")) return message;
            if (message.contains("method")) kept_.push_back(message);
            else responses_.push_back(message);
        }
    }
    // The next response whose id is null (to a message the server could not read).
    json next_unreadable_response() { return response_to(nullptr); }
    // The next publishDiagnostics for `uri`.
    json diagnostics_for(const std::string& uri) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if ((*it)["method"] == "textDocument/publishDiagnostics" && (*it)["params"]["uri"] == uri) {
                json found = (*it)["params"];
                kept_.erase(it);
                return found;
            }
        }
        for (;;) {
            json message = read_message();
            if (message.is_null()) return message;
            if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri)
                return message["params"];
            if (message.contains("method")) kept_.push_back(message);
        }
    }
    // Closes the server's input and returns its exit code (-1 when it did not end by itself).
    int wait_for_exit() {
        close(in_);
        in_ = -1;
        for (int tries = 0; tries < 200; ++tries) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(50 * 1000);
        }
        return -1;
    }

private:
    // Reads one framed message; null (and a test failure) when none comes within ten seconds.
    json read_message() {
        std::string header;
        while (header.find("\r\n\r\n") == std::string::npos) {
            char c;
            if (!read_exactly(&c, 1)) return nullptr;
            header += c;
        }
        const size_t at = header.find("Content-Length: ");
        EXPECT_NE(at, std::string::npos) << header;
        if (at == std::string::npos) return nullptr;
        std::string body(std::stoul(header.substr(at + 16)), '\0');
        if (!read_exactly(body.data(), body.size())) return nullptr;
        return json::parse(body);
    }
    bool read_exactly(char* data, size_t size) {
        for (size_t got = 0; got < size;) {
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, 10000) <= 0) {
                ADD_FAILURE() << "the language server sent nothing for ten seconds";
                return false;
            }
            const ssize_t n = read(out_, data + got, size - got);
            if (n <= 0) {
                ADD_FAILURE() << "the language server closed its output";
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool waited_ = false;
    int last_id_ = 0;
    std::deque<json> kept_;       // notifications not yet asked for
    std::deque<json> responses_;  // responses to requests not asked for
};

}  // namespace cybrawl::testing
