#pragma once
#include <string>
#include <vector>
#include "engine/random.h"
namespace cybrawl {
struct DecodedAiFile {
    bool ok = false;
    std::string error;                 // "File not found: PATH" or a message naming the damage
    std::vector<std::string> lines;    // program lines 1..k as decoded
};
DecodedAiFile decode_ai_file(const std::string& path);
// Writes `program_text` as an AI file; the key is drawn after reseeding `rng` from the clock.
// Returns "" or an error message naming the file.
std::string encode_ai_file(const std::string& path, const std::string& program_text, Random& rng);
}  // namespace cybrawl
