// The language server's messages on the wire: a header block with Content-Length, a blank line,
// then that many bytes of JSON. The reader takes bytes as they come and hands out whole bodies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cybrawl::cli {

// A body larger than this is refused: the longest program, escaped as JSON, stays far below it.
constexpr std::size_t kLargestMessageBody = 32 * 1024 * 1024;
// A header block that has not ended after this many bytes is refused.
constexpr std::size_t kLargestHeaderBlock = 8 * 1024;

enum class FrameStatus {
    Message,    // `body` holds one message's bytes
    NeedMore,   // no whole message buffered yet
    Malformed,  // a header block that cannot be read; `problem` says why, and it was dropped
};

struct Frame {
    FrameStatus status = FrameStatus::NeedMore;
    std::string body;
    std::string problem;
};

class MessageReader {
public:
    void feed(std::string_view bytes);
    // The next whole message, or why none can be taken. After Malformed the reader has dropped the
    // bad header block (or, when no block ends, everything buffered) and reads on from there: a
    // refused length says nothing trustworthy about where the next message starts.
    Frame next();
    bool has_buffered_bytes() const { return start_ < buffer_.size(); }

private:
    std::string buffer_;
    std::size_t start_ = 0;  // the first byte not yet taken
};

// `body` with its header block.
std::string frame_message(std::string_view body);

}  // namespace cybrawl::cli
