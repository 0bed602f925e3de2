// The pieces of the language-server protocol the server's requests share: positions and ranges
// as JSON, the error a request answers with, and the document a request names.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "cli/lsp_documents.h"

namespace cybrawl::cli {

using nlohmann::json;

// JSON-RPC and protocol error codes.
enum ErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kInternalError = -32603,
    kServerNotInitialized = -32002,
};

// Thrown by a request that cannot be answered; the server turns it into an error response.
struct LspError : std::runtime_error {
    LspError(ErrorCode code, const std::string& message) : std::runtime_error(message), code(code) {}
    ErrorCode code;
};

inline json position_json(int line, std::size_t character) { return {{"line", line}, {"character", character}}; }

inline json range_json(int line, Span span) {
    return {{"start", position_json(line, span.begin)}, {"end", position_json(line, span.end)}};
}

// A line, character or version number: a whole number in 0..INT_MAX, else InvalidParams.
int index_field(const json& value);

// A request's "textDocument.uri" and "position", read strictly.
struct TextPosition {
    std::string uri;
    int line = 0;
    std::size_t character = 0;
};
TextPosition text_position(const json& params);

// The open document a request names; InvalidParams when it is not open.
const Document& open_document(const DocumentStore& store, const std::string& uri);

}  // namespace cybrawl::cli
