/*
 * Answers a hover by looking up the language reference entry at the cursor's column and returning
 * its syntax, help and example as markdown. An AI file, or a position with no entry, gets null,
 * which the protocol reads as no hover.
 */
#include "ai/language_reference.h"
#include "cli/lsp_requests.h"

namespace cybrawl::cli {

json hover(const DocumentStore& store, const json& params) {
    const TextPosition at = text_position(params);
    const Document& doc = open_document(store, at.uri);
    if (doc.format != DocumentFormat::ProgramText) return nullptr;
    const std::string_view line = line_at(doc, at.line);
    const ReferenceHit hit = reference_at(line, at.character);
    if (hit.entry == nullptr) return nullptr;
    const ReferenceEntry& entry = *hit.entry;
    std::string text = "**" + std::string(entry.syntax) + "** - " + std::string(entry.help) + "\n\nExample: `" +
                       std::string(entry.example) + "`";
    // The range covers the words that matched, so the editor can mark them.
    return {{"contents", {{"kind", "markdown"}, {"value", std::move(text)}}},
            {"range", range_json(at.line, {hit.begin, hit.end})}};
}

}  // namespace cybrawl::cli
