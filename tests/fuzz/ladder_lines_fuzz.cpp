// The plan and result line readers on any bytes: a line either reads or says why not, and a line
// that reads is written back as plain ASCII that reads back to the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contest/ladder_lines.h"

namespace {

bool plain_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x7F || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    cybrawl::BattleLineRead plan = cybrawl::read_battle_line(bytes);
    if (plan.ok != plan.error.empty()) std::abort();
    if (plan.ok) {
        const std::string text = cybrawl::battle_line_text(plan.line);
        cybrawl::BattleLineRead again = cybrawl::read_battle_line(text);
        if (!plain_ascii(text) || !again.ok || cybrawl::battle_line_text(again.line) != text) std::abort();
    }

    cybrawl::ResultLineRead result = cybrawl::read_result_line(bytes);
    if (result.ok != result.error.empty()) std::abort();
    if (result.ok) {
        const std::string text = cybrawl::result_line_text(result.result);
        cybrawl::ResultLineRead again = cybrawl::read_result_line(text);
        if (!plain_ascii(text) || !again.ok || cybrawl::result_line_text(again.result) != text) std::abort();
    }
    return 0;
}
