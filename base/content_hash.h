// A file's identity in a ladder's plan: FNV-1a over its bytes, as 16 hex digits. It tells a machine
// running the plan that its copy of a bot is the one the plan was made with; it is no defence
// against someone forging a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cybrawl {

constexpr uint64_t fnv1a64(std::string_view bytes) {
    uint64_t h = 0xCBF29CE484222325ULL;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

inline std::string hex16(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

inline std::string content_hash(std::string_view bytes) { return hex16(fnv1a64(bytes)); }

}  // namespace cybrawl
