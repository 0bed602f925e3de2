/*
 * Converts editor text to the game's one-byte characters and locates stretches of a line. Results
 * are plain column offsets, so they hold only for the line that was passed in. None of the
 * functions keeps state.
 */
#include "cli/lsp_text.h"

#include "base/numbers.h"

namespace cybrawl::cli {

namespace {

// The length of the UTF-8 sequence starting with `lead`, 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string bytes_from_utf8(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        std::size_t length = sequence_length(lead);
        // Tested before the loop below, which may then read the following bytes without passing
        // the end.
        bool whole = length != 0 && at + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[at + k]) & 0xC0) == 0x80;
        // Skipping one byte, not the claimed length, lets a valid character right after a broken
        // one still be read.
        if (!whole) {
            bytes += '?';
            ++at;
            continue;
        }
        // Leads C2 and C3 cover U+0080..U+00FF: C3 A9 gives (3 << 6) | 0x29 = E9.
        if (length == 1) bytes += static_cast<char>(lead);
        else if (length == 2 && lead <= 0xC3)
            bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3F));
        else bytes.append(length == 4 ? 2 : 1, '?');
        at += length;
    }
    return bytes;
}

Span trimmed_span(std::string_view line) {
    const std::string_view trimmed = trim_spaces(line);
    // Answered before the pointer subtraction below, which needs a view into `line`.
    if (trimmed.empty()) return {line.size(), line.size()};
    const std::size_t begin = static_cast<std::size_t>(trimmed.data() - line.data());
    return {begin, begin + trimmed.size()};
}

Found find_words(std::string_view line, std::string_view word, bool last) {
    if (word.empty()) return {};
    const std::string lower_line = to_lower_ascii(line);
    const std::string lower_word = to_lower_ascii(word);
    const std::size_t at = last ? lower_line.rfind(lower_word) : lower_line.find(lower_word);
    if (at == std::string::npos) return {};
    return {true, {at, at + word.size()}};
}

}  // namespace cybrawl::cli
