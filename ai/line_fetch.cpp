#include "ai/line_fetch.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "ai/line_facts.h"
#include "ai/macro_expansion.h"
#include "ai/program_limits.h"
#include "base/debug_trace.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

constexpr int kLastFetchedLine = 998;  // the counter wraps to line 1 above this

std::string_view program_line(const AiProgram& p, int number) {
    if (number < 1 || number > kProgramLines) return {};
    return p.program_lines[number];
}

// Drops every space that follows a space already kept, in place; tabs become spaces first
// when `tabs_are_spaces`. One leading and one trailing space can remain.
void collapse_spaces(std::string& line, bool tabs_are_spaces) {
    // Most lines are single-spaced already; the searches are cheaper than the walk.
    if ((!tabs_are_spaces || line.find('\t') == std::string::npos) && line.find("  ") == std::string::npos) return;
    size_t kept = 0;
    char last = '\0';
    for (char c : line) {
        if (tabs_are_spaces && c == '\t') c = ' ';
        if (c == ' ' && last == ' ') continue;
        line[kept++] = c;
        last = c;
    }
    line.resize(kept);
}

bool ends_in_then(std::string_view line) {
    std::string_view trimmed = trim_spaces(line);
    return trimmed.size() > 4 && iequals_ascii(trimmed.substr(trimmed.size() - 4), "then");
}

// The one failure path: the unit keeps its raw line and, when tracing, reports the line as
// far as it was processed (`work`, which is current_line at this point).
FetchOutcome fail_fetch(Battle& b, FetchOutcome why) {
    BattleState& s = b.state;
    Unit& u = s.current();
    if (u.debug_on == 1) {
        s.debug_message.assign(u.unit_name);
        s.debug_message += " Fatal error >> ";
        s.debug_message += s.current_line;
    }
    s.current_line.assign(program_line(u.program, u.program.program_counter));
    if (u.debug_on == 1) append_trace(b);
    return why;
}

// What the fetch knows of a stored line before any block, variable or macro is applied.
enum MemoFlag : uint8_t {
    kMade = 1,
    kSkipped = 2,          // blank or a comment: never uses a turn
    kLabel = 4,            // holds ':'
    kOpensBlock = 8,       // ends in "then" (when no header is put in front)
    kEndIf = 16,           // "end if" or "endif"
    kNeedsExpansion = 32,  // holds '~' or '#'
    kPlain = 64,           // none of "end if", expansion, directive: without a header, the result is final_line
    kLong = 128,           // past the length limit: always takes the full steps, which cut it
};

bool is_directive(std::string_view line) {
    std::string_view trimmed = trim_spaces(line);
    return (trimmed.size() >= 4 && iequals_ascii(trimmed.substr(0, 4), "name")) ||
           (trimmed.size() >= 6 && iequals_ascii(trimmed.substr(0, 6), "author"));
}

bool is_end_if(std::string_view line) {
    std::string_view trimmed = trim_spaces(line);
    return iequals_ascii(trimmed, "end if") || iequals_ascii(trimmed, "endif");
}

void lower_in_place(std::string& text);
void trim_and_lower(std::string& line);

// The words expand_line would find in the collapsed line, with the macro each names.
void make_expansion(FetchMemo& memo) {
    memo.expansion.clear();
    const std::string& line = memo.collapsed;
    size_t start = 0;
    while (true) {  // the line ends in a space expand_line adds, which ends the last word
        size_t space = std::min(line.find(' ', start), line.size());
        if (memo.expansion.size() == kTokenCount) return;  // a 101st word: the full steps fault it
        const std::string_view word(line.data() + start, space - start);
        memo.expansion.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(word.size()), first_macro(word)});
        if (space == line.size()) break;
        start = space + 1;
    }
    memo.expansion_made = true;
    // The trimmed expanded line begins with the first word that is not empty. When that word is
    // text it is followed by a space or nothing, so the expanded line is a directive exactly when
    // the stored one is.
    auto first = std::find_if(memo.expansion.begin(), memo.expansion.end(), [](const ExpansionWord& w) { return w.size > 0; });
    memo.expansion_final = first != memo.expansion.end() && first->macro < 0 && !is_directive(line);
    if (memo.expansion_final) {
        memo.lowered = line;
        lower_in_place(memo.lowered);
    }
}

// Made once per line and program text: kept out of line so that memo_of, which every fetch calls,
// stays small enough to inline.
[[gnu::noinline]] void make_memo(FetchMemo& memo, const std::string& stored) {
    memo.skip_run = 0;
    memo.facts_made = false;
    if (is_blank_or_comment(stored)) {
        memo.flags = kMade | kSkipped;
        return;
    }
    memo.collapsed = stored;
    collapse_spaces(memo.collapsed, true);
    const std::string& line = memo.collapsed;
    uint8_t flags = kMade;
    if (contains(line, ":")) flags |= kLabel;
    else if (ends_in_then(line)) flags |= kOpensBlock;
    if (is_end_if(line)) flags |= kEndIf;
    if (contains(line, "~") || contains(line, "#")) flags |= kNeedsExpansion;
    if (!(flags & (kEndIf | kNeedsExpansion)) && !is_directive(line)) flags |= kPlain;
    if (line.size() > kMaxExecutedLineLength) flags |= kLong;
    memo.flags = flags;
    memo.final_line = line;
    trim_and_lower(memo.final_line);
    memo.expansion_made = false;
    if ((flags & kNeedsExpansion) && !(flags & kLong)) make_expansion(memo);
}

// The memo of program line `number` (1..998), made on first use and after the lines changed.
[[gnu::noinline]] void renew_memos(ProgramMemo& memos, const ProgramLines& lines) {
    memos.follow(lines);
    if (memos.lines.size() <= kLastFetchedLine) memos.lines.resize(kLastFetchedLine + 1);
}

FetchMemo& memo_of(ProgramMemo& memos, const AiProgram& p, int number) {
    if (memos.lines_version != p.program_lines.version() || memos.lines.size() <= kLastFetchedLine)
        renew_memos(memos, p.program_lines);
    FetchMemo& memo = memos.lines[number];
    if (memo.flags == 0) make_memo(memo, p.program_lines[number]);
    return memo;
}

// Blank and comment lines in a row from `number` on, up to line 998.
int skip_run(ProgramMemo& memos, const AiProgram& p, int number) {
    FetchMemo& first = memo_of(memos, p, number);
    if (first.skip_run > 0) return first.skip_run;
    int end = number;
    while (end <= kLastFetchedLine && (memo_of(memos, p, end).flags & kSkipped)) ++end;
    for (int k = number; k < end; ++k) memo_of(memos, p, k).skip_run = static_cast<int16_t>(end - k);
    return end - number;
}

// Selects the next line that is neither blank nor a comment and returns its memo. Nothing, with
// current_line cleared, when the whole program holds no such line: the turn has nothing to do.
// Runs of skipped lines are passed in one step, leaving the counter where single steps would.
// Inlined into each way of the fetch: called once per turn, the call would cost more than its work.
[[gnu::always_inline]] inline FetchMemo* select_line(BattleState& s, ProgramMemo& memos, AiProgram& p) {
    for (int looked = 0; looked <= kLastFetchedLine;) {
        if (p.program_counter > kLastFetchedLine) {
            p.program_counter = 1;
            p.if_depth = 0;  // the if_stack entries stay as they are
        }
        if (p.program_counter < 1) {  // no stored line: blank
            p.program_counter = static_cast<int16_t>(p.program_counter + 1);
            ++looked;
            continue;
        }
        FetchMemo& memo = memo_of(memos, p, p.program_counter);
        if (!(memo.flags & kSkipped)) return &memo;
        int run = std::min(skip_run(memos, p, p.program_counter), kLastFetchedLine + 1 - looked);
        p.program_counter = static_cast<int16_t>(p.program_counter + run);
        looked += run;
    }
    s.current_line.clear();
    return nullptr;
}

// A line past the length limit is cut just past it: it will only fault, and no later step of the
// fetch then costs more than a line within the limit.
void keep_within_limit(BattleState& s, std::string& line) {
    if (line.size() <= kMaxExecutedLineLength) return;
    s.line_too_long = true;
    line.resize(kMaxExecutedLineLength + 1);
}

// Blocks: a label closes every open block, "end if" closes one, a line ending in "then" opens one;
// inside a block the line is prefixed with its header.
FetchOutcome apply_blocks(BattleState& s, AiProgram& p) {
    std::string& line = s.current_line;
    if (contains(line, ":")) {
        if (p.if_depth > 0) {
            for (int i = 1; i <= kIfStackSize; ++i) p.if_stack[i].clear();
            p.if_depth = 0;
        }
        return FetchOutcome::Fetched;
    }
    std::string_view trimmed = trim_spaces(line);
    if (iequals_ascii(trimmed, "end if") || iequals_ascii(trimmed, "endif")) {
        s.line_consumed = kRecognised;
        if (p.if_depth < 1) return FetchOutcome::UnmatchedEndIf;
        p.if_stack[p.if_depth].clear();
        p.if_depth = static_cast<int16_t>(p.if_depth - 1);
    }
    if (p.if_depth > 0) {
        line.insert(0, 1, ' ');
        line.insert(0, p.if_stack[p.if_depth]);
    }
    // A header cut at the limit still opens its block, so every line inside it faults too.
    const bool opens_block = ends_in_then(line);
    keep_within_limit(s, line);
    if (opens_block) {
        for (int i = 1; i <= kIfStackSize; ++i) {
            if (trim_spaces(p.if_stack[i]).empty()) {
                p.if_stack[i] = line;
                p.if_depth = static_cast<int16_t>(p.if_depth + 1);
                return FetchOutcome::Fetched;
            }
        }
        return FetchOutcome::TooManyBlocks;
    }
    return FetchOutcome::Fetched;
}

// Replaces variables and macros word by word through token_buffer.
FetchOutcome expand_line(Battle& b) {
    BattleState& s = b.state;
    std::string& line = s.current_line;
    line += ' ';  // every space ends a word, so the last word ends too
    int words = 0;
    size_t start = 0;
    size_t expanded = 0;
    for (size_t space = line.find(' '); space != std::string::npos; space = line.find(' ', start)) {
        std::string_view word(line.data() + start, space - start);
        start = space + 1;
        if (words == kTokenCount) {
            // The 101st word is still substituted (an enemy macro searches) before the line fails.
            std::string overflow(word);
            expand_word(b, overflow);
            return FetchOutcome::TooManyWords;
        }
        std::string& token = s.token_buffer[++words];
        token.assign(word);
        if (!expand_word(b, token)) return FetchOutcome::NoUnitFound;
        expanded += 1 + token.size();
        if (expanded > kMaxExecutedLineLength) break;  // the line will fault; the rest only lengthens it
    }
    line.clear();
    for (int i = 1; i <= words; ++i) {
        line += ' ';
        line += s.token_buffer[i];
    }
    keep_within_limit(s, line);
    return FetchOutcome::Fetched;
}

// expand_line for a line taken whole from its memo, from the words the memo found.
FetchOutcome expand_memo_line(Battle& b, std::string& token, const FetchMemo& memo) {
    BattleState& s = b.state;
    std::string& line = s.current_line;
    line.clear();
    size_t expanded = 0;
    const std::string& source = memo.expansion_final ? memo.lowered : memo.collapsed;
    for (const ExpansionWord& word : memo.expansion) {
        std::string_view text(source.data() + word.from, word.size);
        if (word.macro >= 0) {
            if (!expand_macro(b, word.macro, token)) {
                line.assign(memo.collapsed);  // as expand_line leaves it
                line += ' ';
                return FetchOutcome::NoUnitFound;
            }
            if (memo.expansion_final) lower_in_place(token);
            text = token;
        }
        line += ' ';
        line += text;
        expanded += 1 + text.size();
        if (expanded > kMaxExecutedLineLength) break;  // the line will fault; the rest only lengthens it
    }
    keep_within_limit(s, line);
    if (memo.expansion_final) trim_spaces_in_place(line);
    return FetchOutcome::Fetched;
}

// Characters `first`..`last` (1-based) of `text`, fewer when the text is shorter.
std::string_view characters(std::string_view text, size_t first, size_t last) {
    if (text.size() < first) return {};
    return text.substr(first - 1, last - first + 1);
}

void apply_directives(BattleState& s, Unit& u) {
    const std::string& line = s.current_line;
    std::string_view trimmed = trim_spaces(line);
    if (trimmed.size() >= 4 && iequals_ascii(trimmed.substr(0, 4), "name")) {
        s.line_consumed = kRecognised;
        char slot[8];
        auto end = std::to_chars(slot, slot + sizeof slot, static_cast<int>(s.current_unit)).ptr;
        u.unit_name.assign("#");
        u.unit_name.append(slot, end);
        u.unit_name += ' ';
        u.unit_name += characters(line, 6, 15);
    }
    if (trimmed.size() >= 6 && iequals_ascii(trimmed.substr(0, 6), "author")) {
        s.line_consumed = kRecognised;
        u.unit_author.assign(characters(line, 8, 37));
    }
}

void lower_in_place(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void trim_and_lower(std::string& line) {
    trim_spaces_in_place(line);
    lower_in_place(line);
}

// The block step for a line that gets no block header (depth 0, or a label), from its memo:
// a label closes every block, a line ending in "then" opens one. False on a 51st block.
bool apply_memo_blocks(AiProgram& p, const FetchMemo& memo) {
    if (memo.flags & kLabel) {
        if (p.if_depth > 0) {
            for (int i = 1; i <= kIfStackSize; ++i) p.if_stack[i].clear();
            p.if_depth = 0;
        }
    } else if (memo.flags & kOpensBlock) {
        int free = 1;
        while (free <= kIfStackSize && !trim_spaces(p.if_stack[free]).empty()) ++free;
        if (free > kIfStackSize) return false;
        p.if_stack[free] = memo.collapsed;
        p.if_depth = static_cast<int16_t>(p.if_depth + 1);
    }
    return true;
}

// The line taken whole from its memo: no header, block step from the memo, facts known.
FetchedLine fetch_final_line(Battle& b, FetchMemo& memo) {
    BattleState& s = b.state;
    s.current_line.assign(memo.final_line);
    if (!apply_memo_blocks(s.current().program, memo)) {
        s.current_line.assign(memo.collapsed);  // the line as processed so far
        return {fail_fetch(b, FetchOutcome::TooManyBlocks), nullptr};
    }
    if (!memo.facts_made) {
        memo.final_facts = analyse_line(memo.final_line);
        memo.facts_made = true;
    }
    return {FetchOutcome::Fetched, &memo.final_facts};
}

// A headerless line whose words the memo found: block step from the memo, then the expansion.
FetchOutcome fetch_expanded_line(Battle& b, std::string& token, const FetchMemo& memo) {
    BattleState& s = b.state;
    if (!apply_memo_blocks(s.current().program, memo)) {
        s.current_line.assign(memo.collapsed);  // the line as processed so far
        return fail_fetch(b, FetchOutcome::TooManyBlocks);
    }
    if (FetchOutcome expanded = expand_memo_line(b, token, memo); expanded != FetchOutcome::Fetched)
        return fail_fetch(b, expanded);
    if (memo.expansion_final) return FetchOutcome::Fetched;
    if (!s.line_too_long) apply_directives(s, s.current());
    trim_and_lower(s.current_line);
    return FetchOutcome::Fetched;
}

// The general steps, from the collapsed line: blocks, the length limit, spaces, expansion,
// directives, lower case.
FetchOutcome fetch_by_steps(Battle& b, const FetchMemo& memo) {
    BattleState& s = b.state;
    std::string& line = s.current_line;  // worked on in place as the line L
    line.assign(memo.collapsed);
    if (FetchOutcome blocks = apply_blocks(s, s.current().program); blocks != FetchOutcome::Fetched)
        return fail_fetch(b, blocks);
    keep_within_limit(s, line);
    // A line past the limit only faults when it runs: nothing more is done to it.
    if (s.line_too_long) {
        trim_and_lower(line);
        return FetchOutcome::Fetched;
    }
    collapse_spaces(line, false);
    if (contains(line, "~") || contains(line, "#")) {
        if (FetchOutcome expanded = expand_line(b); expanded != FetchOutcome::Fetched) return fail_fetch(b, expanded);
        if (s.line_too_long) {
            trim_and_lower(line);
            return FetchOutcome::Fetched;
        }
    }
    apply_directives(s, s.current());
    trim_and_lower(line);
    return FetchOutcome::Fetched;
}

// Selects the next line and makes current_line of it; `shortcuts` lets a line without a block
// header be taken from its memo instead of going through the general steps.
template <bool shortcuts>
FetchedLine fetch(Battle& b, LanguageCache& cache) {
    BattleState& s = b.state;
    AiProgram& p = s.current().program;
    s.line_consumed = kUnrecognised;
    s.line_too_long = false;
    FetchMemo* memo = select_line(s, cache.programs[s.current_unit], p);
    if (memo == nullptr) return {FetchOutcome::NoLine, nullptr};
    const uint8_t flags = memo->flags;
    const bool headerless = !(flags & (kEndIf | kLong)) && ((flags & kLabel) || p.if_depth == 0);
    if (shortcuts && headerless && (flags & kPlain)) return fetch_final_line(b, *memo);
    // The line is still the stored one when it took no header: its words are known.
    if (shortcuts && headerless && (flags & kNeedsExpansion) && memo->expansion_made)
        return {fetch_expanded_line(b, cache.word_buffer, *memo), nullptr};
    return {fetch_by_steps(b, *memo), nullptr};
}

}  // namespace

FetchedLine fetch_line(Battle& b, LanguageCache& cache) { return fetch<true>(b, cache); }

FetchedLine fetch_line_by_steps(Battle& b, LanguageCache& cache) { return fetch<false>(b, cache); }

bool is_blank_or_comment(std::string_view line) {
    std::string_view trimmed = trim_spaces(line);
    return trimmed.empty() || trimmed.front() == ';';
}

}  // namespace cybrawl
