// The language server's message reader and dispatch on any bytes: every framed message, whole or
// broken, is answered or dropped, and whatever the server sends back can be written out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/lsp_framing.h"
#include "cli/lsp_server.h"

namespace {

using namespace cybrawl::cli;

void send(const json& message) {
    const std::string text = frame_message(message.dump(-1, ' ', false, json::error_handler_t::replace));
    if (text.empty()) __builtin_trap();
}

void take_messages(MessageReader& reader, ServerState& state) {
    for (;;) {
        Frame frame = reader.next();
        if (frame.status == FrameStatus::NeedMore) return;
        if (frame.status == FrameStatus::Malformed) {
            send(error_response(nullptr, kParseError, frame.problem));
            continue;
        }
        for (const json& message : handle_message(state, frame.body)) send(message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ServerState state;
    // Initialized already, so that the fuzzer reaches the requests without learning the handshake.
    handle_message(state, R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
    MessageReader reader;
    // In two reads, split where the first byte says, so messages cut across reads are met too.
    const size_t cut = size == 0 ? 0 : static_cast<unsigned char>(bytes[0]) % size;
    reader.feed(bytes.substr(0, cut));
    take_messages(reader, state);
    reader.feed(bytes.substr(cut));
    take_messages(reader, state);
    for (const json& message : publish_due_diagnostics(state)) send(message);
    return 0;
}
