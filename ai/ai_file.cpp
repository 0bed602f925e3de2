/*
 * Converts program text to the keyed numbers of an AI file and back, and works out the password
 * and name used with such files. Encoding first tests the text against the limits the decoder
 * enforces, then draws a key and writes one padded number per character. Decoding finds the start
 * line, takes the key from the line after it and rebuilds the program lines from the codes.
 * Problems come back as message text in the result instead of being thrown.
 */
#include "ai/ai_file.h"

#include <cmath>

#include "ai/program_limits.h"
#include "base/battle_state.h"
#include "base/content_hash.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "base/text_lines.h"

namespace cybrawl {

namespace {

constexpr int kFieldsPerLine = 15;
constexpr int kFieldWidth = 4;

DecodedAiFile damaged(const std::string& path, const std::string& problem) {
    DecodedAiFile result;
    result.error = "Damaged AI file " + path + ": " + problem;
    return result;
}

std::string too_many_lines() { return "more than " + std::to_string(kProgramLines) + " program lines"; }

std::string line_too_long(size_t line) {
    return "program line " + std::to_string(line) + " is longer than " + std::to_string(kMaxProgramLineLength) +
           " characters";
}

// The text the body of an AI file holds: the program trimmed, with the line end the reader needs.
std::string stored_text(std::string_view program_text) {
    std::string text(trim_spaces(program_text));
    // Decoding stores a line only on reaching its CR, so without this the last program line would
    // be lost. An empty program becomes one empty line.
    text += "\r\n";
    return text;
}

}  // namespace

DecodedAiFile decode_ai_text(std::string_view bytes, const std::string& path) {
    if (bytes.empty()) return damaged(path, "the file is empty");

    size_t pos = 0;
    std::string_view line;
    size_t line_number = 0;
    bool started = false;
    while (next_text_line(bytes, pos, line)) {
        ++line_number;
        // Lines before the start line are skipped but still counted, so that messages give the
        // line's place in the file.
        if (iequals_ascii(trim_spaces(line), "<start>")) {
            started = true;
            break;
        }
    }
    if (!started) return damaged(path, "no \"<start>\" line");
    if (!next_text_line(bytes, pos, line)) return damaged(path, "no key line after \"<start>\"");
    ++line_number;
    // A key line of 322 gives key 5, as 322 - 317 = 5.
    double key = numeric_prefix(line) - kAiKeyOffset;

    DecodedAiFile result;
    result.content_hash = content_hash(bytes);
    std::string current;
    while (next_text_line(bytes, pos, line)) {
        ++line_number;
        for (int field = 0; field < kFieldsPerLine; ++field) {
            size_t start = static_cast<size_t>(field) * kFieldWidth;
            std::string_view slice = start < line.size() ? line.substr(start, kFieldWidth) : std::string_view();
            // A blank or missing field keeps code 0 and adds a zero character. In encoded files
            // such fields come only after the final CR LF, where the text is discarded.
            double code = 0;
            if (!trim_spaces(slice).empty()) {
                code = round_half_even(numeric_prefix(slice) - key);
                if (!(code >= 0 && code <= 255))  // also catches infinities and NaN
                    return damaged(path, "line " + std::to_string(line_number) + ", field " + std::to_string(field + 1) +
                                             " decodes to a code outside 0..255");
            }
            if (code == 13) {
                // Tested before the line is added, so exactly kProgramLines lines still load.
                if (result.lines.size() == kProgramLines) return damaged(path, too_many_lines());
                result.lines.push_back(std::move(current));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // line is built.
                current.clear();
            } else if (code != 10) {
                if (current.size() == kMaxProgramLineLength) return damaged(path, line_too_long(result.lines.size() + 1));
                // Going through unsigned char keeps codes 128..255 as the byte they stand for.
                current += static_cast<char>(static_cast<unsigned char>(code));
            }
        }
    }
    // Text after the last line end is discarded.
    result.ok = true;
    return result;
}

DecodedAiFile decode_ai_file(const std::string& path) {
    FileContent file = read_file(path, kMaxAiFileBytes);
    // A read failure keeps its own message, without the "Damaged AI file" wording.
    if (!file.ok) {
        DecodedAiFile result;
        result.error = file.error;
        return result;
    }
    return decode_ai_text(file.bytes, path);
}

// The reader's walk over the codes: CR ends a line, LF is dropped, anything else adds a character.
std::string stored_program_problem(std::string_view program_text) {
    size_t lines = 0;
    size_t length = 0;
    // Walks the trimmed text with its added line end, so the counts agree with what decoding will
    // meet. Line ends of LF alone do not separate lines here, just as they do not there.
    for (char c : stored_text(program_text)) {
        if (c == '\r') {
            if (lines == static_cast<size_t>(kProgramLines)) return too_many_lines();
            ++lines;
            length = 0;
        } else if (c != '\n') {
            if (length == kMaxProgramLineLength) return line_too_long(lines + 1);
            ++length;
        }
    }
    return {};
}

std::string encode_ai_text(std::string_view program_text, int key) {
    const std::string text = stored_text(program_text);
    // Only the key line carries the offset; characters get the bare key. With key 5 the key line
    // is 322 and 'A' (65) is written as 70.
    std::string out = "<start>\r\n" + report_text(key + kAiKeyOffset) + "\r\n";
    int in_line = 0;
    // The unsigned type keeps bytes above 127 positive, as the decoder's range 0..255 requires.
    for (unsigned char c : text) {
        std::string field = report_text(key + c);
        // Pads to the fixed width that decoding slices by. With a key of at most 20 the largest
        // sum is 275, which fits.
        field.resize(kFieldWidth, ' ');
        out += field;
        if (++in_line == kFieldsPerLine) {
            out += "\r\n";
            in_line = 0;
        }
    }
    // Closes a partly filled last line; a full one was closed in the loop.
    if (in_line != 0) out += "\r\n";
    return out;
}

std::string encode_ai_file(const std::string& path, const std::string& program_text, Random& rng) {
    // Comes first, so a refused program neither touches the file nor reseeds the generator.
    const std::string problem = stored_program_problem(program_text);
    if (!problem.empty()) return "Cannot write " + path + ": " + problem + "; no AI file reader would load it";
    rng.reseed_from_clock();
    int key = rng.draw_1_to(20);
    return write_file_atomically(path, encode_ai_text(program_text, key));
}

std::string file_password(const std::vector<std::string>& lines) {
    std::string password;
    for (const std::string& line : lines) {
        std::string_view trimmed = trim_spaces(line);
        if (trimmed.size() < 8 || !iequals_ascii(trimmed.substr(0, 8), "password")) continue;
        // "password abc" gives "abc": character 9 is skipped whatever it is. A later password line
        // replaces an earlier one, even with an empty password.
        password = trim_spaces(trimmed.size() >= 10 ? trimmed.substr(9) : std::string_view{});
    }
    return password;
}

bool password_opens(std::string_view file_password, std::string_view security_password) {
    file_password = trim_spaces(file_password);
    // An empty file password opens for any security password.
    return file_password.empty() || iequals_ascii(file_password, trim_spaces(security_password));
}

std::string with_ai_extension(const std::string& name) {
    // The extension may stand anywhere: "tank" becomes "tank.ai", while "TANK.AI" and
    // "tank.ai.old" stay as they are.
    return contains(to_lower_ascii(name), ".ai") ? name : name + ".ai";
}

}  // namespace cybrawl
