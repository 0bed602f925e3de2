/*
 * Makes control bytes visible in one pass over the text.
 */
#include "base/escaped_text.h"

namespace cybrawl {

namespace {

// Takes an unsigned byte: as a signed char, UTF-8 bytes from 0x80 up would be negative and pass
// for controls.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::string escape_controls(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!is_control(c)) {
            shown += ch;
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            // Both digits are written, so byte 1 becomes \x01.
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xf];
        }
    }
    return shown;
}

}  // namespace cybrawl
