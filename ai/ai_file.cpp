// Placeholder until this operation is built.
#include "ai/ai_file.h"
namespace cybrawl {
DecodedAiFile decode_ai_file(const std::string&) { return {}; }
std::string encode_ai_file(const std::string&, const std::string&, Random&) { return {}; }
}  // namespace cybrawl
