/*
 * Turns grid codes into the words a scan leaves in the current unit's scan_result, and closes a
 * scan by settling that text and tracing it.
 */
#include "effects/scan_words.h"

#include "base/debug_trace.h"
#include "base/numbers.h"

namespace cybrawl {

std::string_view unit_scan_word(const BattleState& s, int slot) {
    return s.unit(slot).iff_code == s.current().iff_code ? "friend" : "enemy";
}

std::string_view scan_word_of(const BattleState& s, int16_t code) {
    if (code >= 1 && code <= kMaxUnits) return unit_scan_word(s, code);
    switch (code) {
        case kBarrierCell: return "barrier";
        case kFlagCell: return "flag";
        case kMineCell: return "mine";
        default: return "";
    }
}

void report_scan(Battle& b) {
    std::string& result = b.state.current().scan_result;
    // Blanks alone count as empty; replacing them first lets the trace line carry the word.
    if (trim_spaces(result).empty()) result = "nothing";
    b.state.debug_message.assign(">>> scan identified: ").append(result);
    append_trace(b);
}

}  // namespace cybrawl
