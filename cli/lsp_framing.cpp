/*
 * Splits a byte stream into message bodies and puts the header on outgoing ones. feed() appends
 * bytes in whatever pieces they arrive, and next() takes at most one message per call, so a caller
 * repeats it until it answers NeedMore. Both share buffer_ and start_: taking a message only moves
 * start_, and feed() later frees the taken bytes.
 */
#include "cli/lsp_framing.h"

#include <algorithm>
#include <charconv>

#include "base/numbers.h"

namespace cybrawl::cli {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "content-length:";

struct HeaderReading {
    bool ok = false;
    std::size_t length = 0;
    std::string problem;
};

// Reads the header lines of one block (without its blank line). Only Content-Length matters;
// any other field (Content-Type) is accepted and ignored.
HeaderReading read_headers(std::string_view block) {
    HeaderReading reading;
    bool found = false;
    while (!block.empty()) {
        const std::size_t end = block.find("\r\n");
        const std::string_view line = block.substr(0, end);
        // The last line of the block has no CR LF after it, so npos here means the end, not an
        // error.
        block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 2);
        if (line.size() < kLengthField.size() || !iequals_ascii(line.substr(0, kLengthField.size()), kLengthField)) {
            if (line.find(':') == std::string_view::npos) {
                reading.problem = "a header line without a colon";
                return reading;
            }
            continue;
        }
        const std::string_view digits = trim_spaces(line.substr(kLengthField.size()));
        std::size_t length = 0;
        const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
        // from_chars stops at the first character it cannot use, so "12x" is caught by the pointer
        // check and a number too big for size_t by the error code. A sign is refused as well.
        if (digits.empty() || error != std::errc() || ptr != digits.data() + digits.size()) {
            reading.problem = "Content-Length is not a number";
            return reading;
        }
        if (length > kLargestMessageBody) {
            reading.problem = "Content-Length is larger than a message may be";
            return reading;
        }
        // If the field appears twice, the later value wins.
        reading.length = length;
        found = true;
    }
    if (!found) reading.problem = "no Content-Length header";
    reading.ok = found;
    return reading;
}

}  // namespace

void MessageReader::feed(std::string_view bytes) {
    // Erasing waits until at least half the buffer is taken, so the bytes moved down never
    // outnumber those freed, and many small messages do not each shift the whole buffer.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

Frame MessageReader::next() {
    Frame frame;
    const std::string_view pending = std::string_view(buffer_).substr(start_);
    const std::size_t header_end = pending.find(kHeaderEnd);
    if (header_end == std::string_view::npos) {
        if (pending.size() <= kLargestHeaderBlock) return frame;
        frame.status = FrameStatus::Malformed;
        frame.problem = "a header block longer than " + std::to_string(kLargestHeaderBlock) + " bytes";
        start_ = buffer_.size();
        return frame;
    }
    const HeaderReading headers = read_headers(pending.substr(0, header_end));
    const std::size_t body_start = header_end + kHeaderEnd.size();
    if (!headers.ok) {
        frame.status = FrameStatus::Malformed;
        frame.problem = headers.problem;
        start_ += body_start;
        return frame;
    }
    // start_ stays put while the body is incomplete, so the next call reads the same header again.
    if (pending.size() - body_start < headers.length) return frame;
    frame.status = FrameStatus::Message;
    frame.body.assign(pending.substr(body_start, headers.length));
    // For "Content-Length: 2" and the body "{}", the header ends at 17, the body starts at 21 and
    // start_ moves on by 23.
    start_ += body_start + headers.length;
    return frame;
}

std::string frame_message(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    return framed;
}

}  // namespace cybrawl::cli
