/*
 * Turns bytes from 0x80 up into two-byte UTF-8 sequences; ASCII passes unchanged.
 */
#include "base/latin1_text.h"

namespace cybrawl {

std::string utf8_from_bytes(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // The top two bits go here, the low six next: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace cybrawl
