// AI files: the program text stored as one keyed number per character, 15 four-character fields
// to a line, after a "<start>" line and a key line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"

namespace cybrawl {

// Added to the key K (1..20) on the key line; the reader subtracts it.
constexpr int kAiKeyOffset = 317;

// Larger than the longest program an AI file can hold (1000 lines of the longest program line,
// four characters a code, with line ends), so only damaged or hostile files meet it.
constexpr size_t kMaxAiFileBytes = 8 * 1024 * 1024;

struct DecodedAiFile {
    bool ok = false;
    std::string error;                 // "File not found: PATH" or a message naming the damage
    std::vector<std::string> lines;    // program lines 1..k as decoded
    std::string content_hash;          // content_hash() of the file's bytes; "" when handed decoded lines
};

DecodedAiFile decode_ai_file(const std::string& path);
// The same over the file's bytes; `path` only names the file in messages.
DecodedAiFile decode_ai_text(std::string_view bytes, const std::string& path);

// Why a reader would refuse `program_text` stored as an AI file, as its message words it: more
// program lines than a program holds, or a longer line than a stored line may be. "" when none.
std::string stored_program_problem(std::string_view program_text);

// Writes `program_text` as an AI file; the key is drawn after reseeding `rng` from the clock.
// A program a reader would refuse is not written. Returns "" or an error message naming the file.
std::string encode_ai_file(const std::string& path, const std::string& program_text, Random& rng);
// The file's bytes for key `key`: "<start>", the key line, then the body, all with CR LF.
std::string encode_ai_text(std::string_view program_text, int key);

// The file password: from the last line whose first 8 characters, trimmed and lower-cased, are
// "password", the trimmed line from its 10th character on, trimmed. "" when there is none.
std::string file_password(const std::vector<std::string>& lines);
// Develop mode opens a file when its password is empty or equals the security password,
// both trimmed and compared without regard to letter case.
bool password_opens(std::string_view file_password, std::string_view security_password);

// The name develop mode saves under: ".ai" is appended when the lower-case name does not contain it.
std::string with_ai_extension(const std::string& name);

}  // namespace cybrawl
