// The AI file decoder on any bytes: a damaged file is refused with a message, never a crash, and
// whatever it accepts keeps to the format's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ai/ai_file.h"
#include "ai/program_limits.h"
#include "base/battle_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cybrawl::DecodedAiFile decoded = cybrawl::decode_ai_text(bytes, "fuzz.ai");
    if (decoded.ok != decoded.error.empty()) std::abort();
    if (decoded.lines.size() > cybrawl::kProgramLines) std::abort();
    for (const std::string& line : decoded.lines)
        if (line.size() > cybrawl::kMaxProgramLineLength) std::abort();
    return 0;
}
