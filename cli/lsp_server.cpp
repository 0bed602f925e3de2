/*
 * Runs the language server's side of the protocol as plain functions over a ServerState:
 * handle_message takes one message body and returns the responses to send, with no input or output
 * of its own. dispatch tells requests from notifications by the presence of an id and looks the
 * method up in one of two tables. The phase goes from Starting through Running and ShutDown to
 * Exited and decides what is accepted. Opening or changing a document only stores it as due; its
 * diagnostics go out when publish_due_diagnostics is called.
 */
#include "cli/lsp_server.h"

#include <iterator>
#include <new>

#include "cli/lsp_diagnostics.h"
#include "cli/lsp_requests.h"

namespace cybrawl::cli {

namespace {

using RequestHandler = json (*)(ServerState&, const json& params);
using NotificationHandler = void (*)(ServerState&, const json& params);

// What is promised here must match the rest: full sync is what did_change relies on, and UTF-16
// columns agree with lines that keep one byte per UTF-16 unit. A new provider needs its entry in
// kRequests too.
json initialize(ServerState& state, const json&) {
    state.phase = ServerPhase::Running;
    constexpr int kFullSync = 1;
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", kFullSync}}},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {"#", "~", " "}}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentSymbolProvider", true},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
            {"serverInfo", {{"name", "cybrawl-cli lsp"}}}};
}

json shut_down(ServerState& state, const json&) {
    state.phase = ServerPhase::ShutDown;
    // Becomes "result": null, since a successful response must carry a result.
    return nullptr;
}

// Handlers return a bare result or throw; answer_request wraps the result and dispatch turns
// exceptions into errors.
const std::pair<std::string_view, RequestHandler> kRequests[] = {
    {"initialize", initialize},
    {"shutdown", shut_down},
    {"textDocument/hover", [](ServerState& s, const json& p) { return hover(s.documents, p); }},
    {"textDocument/completion", [](ServerState& s, const json& p) { return completion(s.documents, p); }},
    {"textDocument/definition", [](ServerState& s, const json& p) { return definition(s.documents, p); }},
    {"textDocument/references", [](ServerState& s, const json& p) { return references(s.documents, p); }},
    {"textDocument/documentSymbol", [](ServerState& s, const json& p) { return document_symbols(s.documents, p); }},
    {"textDocument/codeAction", [](ServerState& s, const json& p) { return code_actions(s.documents, p); }},
};

// A missing or null version counts as 0, as the protocol lets a client leave it open on a change.
int version_of(const json& document) {
    const json* version = document.contains("version") ? &document["version"] : nullptr;
    return version != nullptr && version->is_number_integer() ? version->get<int>() : 0;
}

void did_open(ServerState& state, const json& params) {
    const json& document = params.at("textDocument");
    const std::string uri = document.at("uri").get<std::string>();
    // The right side of an assignment is evaluated first, so a missing "text" throws before
    // documents[uri] can insert an empty entry.
    state.documents[uri] = make_document(uri, document.at("text").get<std::string>(), version_of(document));
}

// The server asks for whole texts, so the last change holds the document's text.
void did_change(ServerState& state, const json& params) {
    const json& document = params.at("textDocument");
    const std::string uri = document.at("uri").get<std::string>();
    const json& changes = params.at("contentChanges");
    // Without a change there is no text to build from, so the stored document and its version stay
    // as they are.
    if (!changes.is_array() || changes.empty()) return;
    state.documents[uri] = make_document(uri, changes.back().at("text").get<std::string>(), version_of(document));
}

void did_close(ServerState& state, const json& params) {
    state.documents.erase(params.at("textDocument").at("uri").get<std::string>());
}

void exit_server(ServerState& state, const json&) {
    // The phase must be read before it is overwritten: an exit without a shutdown before it gives
    // code 1.
    state.exit_code = state.phase == ServerPhase::ShutDown ? 0 : 1;
    state.phase = ServerPhase::Exited;
}

const std::pair<std::string_view, NotificationHandler> kNotifications[] = {
    {"initialized", [](ServerState&, const json&) {}},
    {"textDocument/didOpen", did_open},
    {"textDocument/didChange", did_change},
    {"textDocument/didClose", did_close},
    {"exit", exit_server},
};

json response(const json& id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

// The order of the checks decides the answer: a second initialize is told so even after shutdown,
// while other requests then hear that the server is shut down.
json answer_request(ServerState& state, const std::string& method, const json& id, const json& params) {
    if (state.phase == ServerPhase::Starting && method != "initialize")
        return error_response(id, kServerNotInitialized, "initialize first");
    if (state.phase != ServerPhase::Starting && method == "initialize")
        return error_response(id, kInvalidRequest, "already initialized");
    if (state.phase == ServerPhase::ShutDown) return error_response(id, kInvalidRequest, "the server is shut down");
    for (const auto& [name, handle] : kRequests)
        if (name == method) return response(id, handle(state, params));
    return error_response(id, kMethodNotFound, "no such method: " + method);
}

void take_notification(ServerState& state, const std::string& method, const json& params) {
    // Before initialize only "exit" counts; every other notification is dropped, as is any the
    // server does not know ("$/cancelRequest" and the like).
    if (state.phase == ServerPhase::Starting && method != "exit") return;
    // ShutDown is not turned away here, because "exit" arrives in that phase.
    for (const auto& [name, handle] : kNotifications)
        if (name == method) return handle(state, params);
}

bool valid_id(const json& id) { return id.is_number_integer() || id.is_string(); }

// Returns one response for a request or an unusable message and none for a notification.
std::vector<json> dispatch(ServerState& state, const json& message) {
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // Echoes the id if it can be used, so the client can match the error to its request;
        // otherwise the id is null.
        const json id = message.is_object() && message.contains("id") && valid_id(message["id"]) ? message["id"] : json();
        return {error_response(id, kInvalidRequest, "a message needs a method")};
    }
    const std::string method = message["method"].get<std::string>();
    const json params = message.contains("params") ? message["params"] : json::object();
    // Presence decides, not value: "id": null is refused as a request with a bad id, not taken as
    // a notification.
    if (!message.contains("id")) {
        take_notification(state, method, params);
        return {};
    }
    const json& id = message["id"];
    if (!valid_id(id)) return {error_response(nullptr, kInvalidRequest, "an id is a number or a string")};
    // Covers requests alone. A JSON exception from a notification passes through to
    // handle_message, which answers nothing.
    try {
        return {answer_request(state, method, id, params)};
    } catch (const LspError& e) {
        return {error_response(id, e.code, e.what())};
    } catch (const json::exception& e) {
        return {error_response(id, kInvalidParams, e.what())};
    }
}

}  // namespace

json error_response(const json& id, ErrorCode code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

std::vector<json> handle_message(ServerState& state, std::string_view body) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
    // before use.
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) return {error_response(nullptr, kParseError, "the message is no JSON")};
    try {
        return dispatch(state, message);
    } catch (const json::exception&) {
        // A notification with wrong params: nothing to answer, nothing changed.
        return {};
    }
}

bool diagnostics_due(const ServerState& state) {
    for (const auto& [uri, doc] : state.documents)
        if (doc.diagnostics_due) return true;
    return false;
}

// Several changes to a document between two calls lead to one notification, for the newest text,
// because the due flag lives in the stored document. Clearing it needs the non-const reference in
// the loop.
std::vector<json> publish_due_diagnostics(ServerState& state) {
    std::vector<json> notifications;
    for (auto& [uri, doc] : state.documents) {
        if (!doc.diagnostics_due) continue;
        doc.diagnostics_due = false;
        notifications.push_back(
            {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", diagnostics_params(uri, doc)}});
    }
    return notifications;
}

}  // namespace cybrawl::cli
