#include "ai/line_facts.h"

#include <cstring>
#include <utility>

#include "ai/command_table.h"
#include "ai/recognition_mark.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

// FNV-1a over eight bytes at a time; lines are short, so the hash costs a few multiplications.
uint64_t hash_text(std::string_view text) {
    uint64_t h = 1469598103934665603ULL ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, text.data() + i, 8);
        h = (h ^ chunk) * 1099511628211ULL;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < text.size()) std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 1099511628211ULL;
    return h ^ (h >> 32);
}

// A mark no rule gives: the rules left the mark the sweeps made.
constexpr RecognitionMark kUnchanged = static_cast<RecognitionMark>(-1);

}  // namespace

LineFacts analyse_line(std::string_view line) {
    LineFacts facts;
    facts.rows = matching_rows(line);
    facts.password = contains(line, "password");
    facts.label = contains(line, ":");
    if (RecognitionMark mark = recognition_mark(line, kUnchanged); mark != kUnchanged) facts.recognition = mark;
    return facts;
}

const LineFacts& LineFactsCache::facts_of(std::string_view line) {
    Entry* set = &entries_[hash_text(line) % kSets * kWays];
    if (set[0].used && set[0].text == line) return set[0].facts;
    if (set[1].used && set[1].text == line) return set[1].facts;
    // A new text goes in front, pushing the first to the second place and dropping the second.
    std::swap(set[0], set[1]);
    set[0].facts = analyse_line(line);
    set[0].text.assign(line);
    set[0].used = true;
    return set[0].facts;
}

}  // namespace cybrawl
