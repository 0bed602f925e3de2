// The language server's answer time on a 1,000-line program: one round as an editor makes it
// while the player types (the whole text changed, the problems list checked and sent, a hover).
#include <benchmark/benchmark.h>

#include <string>

#include "cli/lsp_server.h"

namespace {

using namespace cybrawl::cli;

const char kUri[] = "file:///bench/long.cbot";

// 1,000 lines of a plausible unit: sections of scans, conditions, values and jumps.
std::string long_program() {
    constexpr int kLines = 1000;
    constexpr int kSectionLines = 8;
    std::string text = "name Long\nauthor Bench\n";
    int lines = 2;
    for (int section = 0; lines + kSectionLines <= kLines; ++section, lines += kSectionLines) {
        const std::string label = "part" + std::to_string(section);
        text += label + ":\nscan forward\nif scan found enemy then fire weapon\nif value #x_pos < #enemy_x then goto " +
                label + "\nmath v1 = ~v1 + 1\nif damage is > 50 then raise shield\nturn left\nmove forward\n";
    }
    for (; lines < kLines; ++lines) text += "; padding\n";
    return text;
}

json change(const std::string& text, int version) {
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params", {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", json::array({{{"text", text}}})}}}};
}

void BM_LspEditRound(benchmark::State& state) {
    ServerState server;
    handle_message(server, R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
    const std::string program = long_program();
    std::string edited = program;
    edited.replace(edited.find("move forward"), 12, "move forwrd");
    const std::string hover =
        json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/hover"},
             {"params", {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 500}, {"character", 3}}}}}}.dump();
    handle_message(server, change(program, 1).dump());
    int version = 1;
    for (auto _ : state) {
        // The editor sends the whole text as JSON; reading it is part of the round.
        ++version;
        const std::string message = change(version % 2 ? edited : program, version).dump();
        handle_message(server, message);
        std::vector<json> diagnostics = publish_due_diagnostics(server);
        std::vector<json> answer = handle_message(server, hover);
        benchmark::DoNotOptimize(diagnostics.front().dump());
        benchmark::DoNotOptimize(answer.front().dump());
    }
}
BENCHMARK(BM_LspEditRound)->Unit(benchmark::kMillisecond);

}  // namespace
