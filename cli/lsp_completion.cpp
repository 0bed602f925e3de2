/*
 * Answers a completion request with a JSON array of items, chosen by what stands on the line
 * before the word at the cursor. After "goto" it offers the document's labels; elsewhere it offers
 * entries of the language reference, all of them where a command can stand and only macros and
 * variables in other places. Each item carries an edit that replaces the part of the word already
 * typed.
 */
#include <algorithm>
#include <string>

#include "ai/language_reference.h"
#include "base/numbers.h"
#include "cli/lsp_labels.h"
#include "cli/lsp_requests.h"

namespace cybrawl::cli {

namespace {

// The protocol's CompletionItemKind values.
enum ItemKind { kFunction = 3, kVariable = 6, kKeyword = 14, kConstant = 21, kReference = 18 };

ItemKind item_kind(ReferenceKind kind) {
    switch (kind) {
        case ReferenceKind::Directive:
        case ReferenceKind::Condition: return kKeyword;
        case ReferenceKind::Command: return kFunction;
        case ReferenceKind::Macro: return kConstant;
        case ReferenceKind::Variable: return kVariable;
    }
    return kKeyword;
}

bool is_word_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
           c == '~';
}

// The word being typed: its start column up to the cursor.
std::size_t word_start(std::string_view line, std::size_t cursor) {
    // In "goto lo" with the cursor at 7 this stops at 5, so "lo" gets replaced. '#' and '~' count
    // as word characters; otherwise accepting an item would leave a typed one standing before it.
    std::size_t start = cursor;
    while (start > 0 && is_word_character(line[start - 1])) --start;
    return start;
}

json item(std::string label, ItemKind kind, std::string detail, std::string documentation, int line, Span replaced) {
    // Copies the label, so it must run before the label is moved into the result below.
    json edit = {{"range", range_json(line, replaced)}, {"newText", label}};
    return {{"label", std::move(label)},
            {"kind", kind},
            {"detail", std::move(detail)},
            {"documentation", {{"kind", "markdown"}, {"value", std::move(documentation)}}},
            {"textEdit", std::move(edit)}};
}

void add_reference_items(json& items, int line, Span replaced, bool values_only) {
    for (const ReferenceEntry& entry : language_reference()) {
        const bool value = entry.kind == ReferenceKind::Macro || entry.kind == ReferenceKind::Variable;
        if (values_only && !value) continue;
        const std::string documentation =
            std::string(entry.help) + "\n\nExample: `" + std::string(entry.example) + "`";
        for_each_word(entry, [&](std::string_view word) {
            // "then" and "endif" follow from what is written before them.
            if (word == "then" || word == "endif") return;
            items.push_back(item(std::string(word), item_kind(entry.kind), std::string(entry.syntax), documentation,
                                 line, replaced));
        });
    }
}

}  // namespace

json completion(const DocumentStore& store, const json& params) {
    const TextPosition at = text_position(params);
    const Document& doc = open_document(store, at.uri);
    json items = json::array();
    if (doc.format != DocumentFormat::ProgramText) return items;
    const std::string_view line = line_at(doc, at.line);
    // The cursor may lie past the end of the line; clamping keeps the indexing and substr within
    // it.
    const std::size_t cursor = std::min(at.character, line.size());
    const std::size_t start = word_start(line, cursor);
    const std::string before = to_lower_ascii(trim_spaces(line.substr(0, start)));
    const Span replaced{start, cursor};
    // "goto" must be a whole word: it is either all of `before` or has a space ahead of it, so
    // "xgoto" does not count.
    if (before.ends_with("goto") && (before.size() == 4 || before[before.size() - 5] == ' ')) {
        for (const LabelPlace& label : label_definitions(doc))
            items.push_back(item(utf8_from_bytes(label.name), kReference, "label on line " + std::to_string(label.line + 1),
                                 utf8_from_bytes(std::string(line_at(doc, label.line))), at.line, replaced));
        return items;
    }
    // Mid-line, after a space typed, only values fit; a command starts its line or follows "then".
    const bool command_place = before.empty() || before.ends_with(" then") || before == "then";
    const bool typing = start < cursor;
    // After "if " with nothing typed the list stays empty; once a letter follows, the values are
    // offered.
    if (!command_place && !typing) return items;
    add_reference_items(items, at.line, replaced, !command_place);
    return items;
}

}  // namespace cybrawl::cli
