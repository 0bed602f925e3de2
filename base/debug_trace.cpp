#include "base/debug_trace.h"

#include "base/battle_display.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

constexpr std::string_view kFlushMessage =
    "Debug Buffer has been filled < Buffer flushed to make room for new data >";
constexpr std::string_view kEmptyConditionMet = ">>> condition met executing command:";

// A block header (a line ending in "then") is never traced, nor anything said while it runs.
bool is_block_header(std::string_view line) {
    std::string_view trimmed = trim_spaces(line);
    return trimmed.size() > 4 && iequals_ascii(trimmed.substr(trimmed.size() - 4), "then");
}

}  // namespace

void append_trace(Battle& b) {
    const BattleState& s = b.state;
    // The cheapest filter first: most units never switch debugging on.
    if (s.current().debug_on != 1) return;
    if (!is_watched_unit(b, s.current_unit)) return;
    if (trim_spaces(s.debug_message) == kEmptyConditionMet) return;
    if (is_block_header(s.current_line)) return;

    if (b.debug_watch.size() + s.debug_message.size() + 2 > kDebugWatchCapacity) {
        // The addition that does not fit is dropped; later lines follow the message.
        b.debug_watch.assign(kFlushMessage);
        return;
    }
    b.debug_watch += s.debug_message;
    b.debug_watch += "\r\n";
}

}  // namespace cybrawl
