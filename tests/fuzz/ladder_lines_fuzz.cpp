// The plan and result line readers on any bytes: a line either reads or says why not, and a line
// that reads is written back as plain ASCII that reads back to the same line. The direct reader of
// written result lines takes only what the full JSON reader takes, and reads it the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contest/ladder_lines.h"
#include "contest/result_line_fast.h"

namespace {

bool plain_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x7F || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

bool same_unit(const cybrawl::UnitResult& a, const cybrawl::UnitResult& b) {
    return a.ai_file == b.ai_file && a.name == b.name && a.author == b.author && a.damage == b.damage &&
           a.fuel == b.fuel && a.score == b.score && a.place == b.place;
}

bool same(const cybrawl::ResultLine& a, const cybrawl::ResultLine& b) {
    if (a.units.size() != b.units.size()) return false;
    for (size_t k = 0; k < a.units.size(); ++k)
        if (!same_unit(a.units[k], b.units[k])) return false;
    return a.plan == b.plan && a.number == b.number && a.total == b.total && a.seed == b.seed && a.bots == b.bots &&
           a.played == b.played && a.passes == b.passes && a.error == b.error && a.replay_error == b.replay_error;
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
    const cybrawl::ResultLineRead full = cybrawl::read_result_line_json(bytes);
    if (result.ok != full.ok || result.error != full.error || (full.ok && !same(result.result, full.result))) std::abort();
    cybrawl::ResultLine direct;
    if (cybrawl::read_written_result_line(bytes, direct) && (!full.ok || !same(direct, full.result))) std::abort();
    if (result.ok) {
        const std::string text = cybrawl::result_line_text(result.result);
        cybrawl::ResultLineRead again = cybrawl::read_result_line(text);
        if (!plain_ascii(text) || !again.ok || cybrawl::result_line_text(again.result) != text) std::abort();
    }
    return 0;
}
