// The language server's state and its dispatch: one message in, the messages to send back out.
// The loop around it (lsp_command.cpp) reads and writes the wire and decides when diagnostics go.
#pragma once

#include <string_view>
#include <vector>

#include "cli/lsp_protocol.h"

namespace cybrawl::cli {

enum class ServerPhase { Starting, Running, ShutDown, Exited };

struct ServerState {
    ServerPhase phase = ServerPhase::Starting;
    int exit_code = 0;  // set by "exit": 0 after a shutdown, 1 without one
    DocumentStore documents;
};

// Handles one message body. Returns the responses and notifications to send, in order; a body
// that is no JSON-RPC message gets an error response, never an exception.
std::vector<json> handle_message(ServerState& state, std::string_view body);

// An error response to a message the wire itself broke (`id` null).
json error_response(const json& id, ErrorCode code, const std::string& message);

// True while a document changed since its diagnostics were last sent.
bool diagnostics_due(const ServerState& state);
// The publishDiagnostics notifications of every document whose diagnostics are due.
std::vector<json> publish_due_diagnostics(ServerState& state);

}  // namespace cybrawl::cli
