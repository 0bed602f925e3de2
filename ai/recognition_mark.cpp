/*
 * Judges a line by substring tests in which the last match wins, keeping the incoming mark when
 * none matches.
 */
#include "ai/recognition_mark.h"

#include "base/numbers.h"

namespace cybrawl {

// Each rule overrides the ones before it.
RecognitionMark recognition_mark(std::string_view line, RecognitionMark consumed) {
    std::string_view trimmed = trim_spaces(line);
    RecognitionMark mark = consumed;
    if (trimmed.empty()) mark = kRecognised;
    if (contains(line, ":")) mark = kRecognised;
    if (trimmed == "end if") mark = kRecognised;
    // Matches inside words too: "goto lift" contains "if" but no "then", so it ends as
    // kMissingThen even when consumed was kRecognised.
    if (contains(line, "if")) mark = contains(line, "then") ? kRecognised : kMissingThen;
    // Must come after the "if" test, which has just marked a plain "end if" kMissingThen.
    if (contains(line, "iff code") || contains(line, "end if") || contains(line, "endif")) mark = kRecognised;
    return mark;
}

}  // namespace cybrawl
