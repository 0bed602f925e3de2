/*
 * Finds label definitions and goto targets by scanning the editor's lines as text, without the
 * checker. Names keep the case they were written in, and comparing without case is left to
 * same_label. AI files give empty lists, because their lines hold codes.
 */
#include "cli/lsp_labels.h"

#include "base/numbers.h"

namespace cybrawl::cli {

namespace {

constexpr std::string_view kGoto = "goto ";

bool is_comment(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() == ';'; }

}  // namespace

std::vector<LabelPlace> label_definitions(const Document& doc) {
    std::vector<LabelPlace> labels;
    if (doc.format != DocumentFormat::ProgramText) return labels;
    for (int n = 0; n < static_cast<int>(doc.lines.size()); ++n) {
        const std::string_view line = doc.lines[static_cast<std::size_t>(n)];
        const Span span = trimmed_span(line);
        // At least two characters, so a lone ":" is no label. "  loop:" gives the name "loop" at
        // columns 2 to 6, the colon left out.
        if (span.end - span.begin < 2 || line[span.end - 1] != ':' || is_comment(line.substr(span.begin))) continue;
        labels.push_back({std::string(line.substr(span.begin, span.end - 1 - span.begin)), n, {span.begin, span.end - 1}});
    }
    return labels;
}

std::vector<LabelPlace> goto_uses(const Document& doc) {
    std::vector<LabelPlace> uses;
    if (doc.format != DocumentFormat::ProgramText) return uses;
    for (int n = 0; n < static_cast<int>(doc.lines.size()); ++n) {
        const std::string_view line = doc.lines[static_cast<std::size_t>(n)];
        // Lower-casing ASCII keeps the length, so a column found in this copy is also right in the
        // original line.
        const std::string lower = to_lower_ascii(line);
        if (is_comment(trim_spaces(line))) continue;
        // The jump is the line's last goto, at the start of the line or after a blank.
        std::size_t at = lower.rfind(kGoto);
        while (at != std::string::npos && at > 0 && lower[at - 1] != ' ') at = lower.rfind(kGoto, at - 1);
        if (at == std::string::npos) continue;
        // In "if x then goto Loop" the goto is at 10, so the name spans columns 15 to 19. In "goto
        // nogoto x" the match at 7 follows an "o", the search steps back to 0, and the name is
        // "nogoto x".
        const std::size_t name_from = at + kGoto.size();
        const Span name = trimmed_span(line.substr(name_from));
        if (name.begin == name.end) continue;
        uses.push_back({std::string(line.substr(name_from + name.begin, name.end - name.begin)), n,
                        {name_from + name.begin, name_from + name.end}});
    }
    return uses;
}

// The end column counts too, so a cursor just behind the last letter still hits. The pointer leads
// into `places`, which the caller must keep alive.
const LabelPlace* label_under(const std::vector<LabelPlace>& places, int line, std::size_t character) {
    for (const LabelPlace& place : places)
        if (place.line == line && character >= place.span.begin && character <= place.span.end) return &place;
    return nullptr;
}

bool same_label(const std::string& a, const std::string& b) { return iequals_ascii(a, b); }

}  // namespace cybrawl::cli
