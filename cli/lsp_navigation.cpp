/*
 * Answers go-to-definition, find-references and the outline from the label lists of one document.
 * The first two resolve the cursor to a label name with label_named_at and then search the lists
 * by that name; the outline needs just the definitions. The lists are built anew for each request,
 * so they match the stored text, and an AI file yields null or an empty array.
 */
#include "cli/lsp_labels.h"
#include "cli/lsp_requests.h"

namespace cybrawl::cli {

namespace {

json location(const std::string& uri, const LabelPlace& place) {
    return {{"uri", uri}, {"range", range_json(place.line, place.span)}};
}

// The label named at the position: a goto's or a definition's. "" when there is none.
std::string label_named_at(const Document& doc, const TextPosition& at) {
    // Both lists are locals, so the name is returned as a copy; a pointer into them would dangle.
    const std::vector<LabelPlace> uses = goto_uses(doc);
    if (const LabelPlace* use = label_under(uses, at.line, at.character)) return use->name;
    const std::vector<LabelPlace> labels = label_definitions(doc);
    if (const LabelPlace* label = label_under(labels, at.line, at.character)) return label->name;
    return {};
}

// Where goto jumps for `name`: the first label written exactly so, else the first in another
// letter case (the checker explains why goto misses that one).
const LabelPlace* jump_target(const std::vector<LabelPlace>& labels, const std::string& name) {
    for (const LabelPlace& label : labels)
        if (label.name == name) return &label;
    for (const LabelPlace& label : labels)
        if (same_label(label.name, name)) return &label;
    return nullptr;
}

}  // namespace

json definition(const DocumentStore& store, const json& params) {
    const TextPosition at = text_position(params);
    const Document& doc = open_document(store, at.uri);
    // On a definition this looks its name up as well, so a repeated label leads to the first one
    // written that way.
    const std::string name = label_named_at(doc, at);
    if (name.empty()) return nullptr;
    const std::vector<LabelPlace> labels = label_definitions(doc);
    const LabelPlace* target = jump_target(labels, name);
    return target == nullptr ? json(nullptr) : location(at.uri, *target);
}

json references(const DocumentStore& store, const json& params) {
    const TextPosition at = text_position(params);
    const Document& doc = open_document(store, at.uri);
    const std::string name = label_named_at(doc, at);
    json found = json::array();
    if (name.empty()) return found;
    // contains() has to come first: operator[] on a const json must not be given a missing key.
    const json* context = params.contains("context") ? &params["context"] : nullptr;
    const bool declaration = context != nullptr && context->is_object() && context->value("includeDeclaration", false);
    if (declaration)
        for (const LabelPlace& label : label_definitions(doc))
            if (same_label(label.name, name)) found.push_back(location(at.uri, label));
    // Case is ignored here, unlike in jump_target's first pass, so gotos that miss the label over
    // its case are listed too.
    for (const LabelPlace& use : goto_uses(doc))
        if (same_label(use.name, name)) found.push_back(location(at.uri, use));
    return found;
}

json document_symbols(const DocumentStore& store, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Document& doc = open_document(store, uri);
    constexpr int kSymbolKindFunction = 12;
    const std::vector<LabelPlace> labels = label_definitions(doc);
    json symbols = json::array();
    // A label's section runs to the line before the next label, so breadcrumbs follow the cursor.
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const LabelPlace& label = labels[k];
        const int last = k + 1 < labels.size() ? labels[k + 1].line - 1 : static_cast<int>(doc.lines.size()) - 1;
        const std::size_t last_end = line_at(doc, last).size();
        symbols.push_back({{"name", utf8_from_bytes(label.name)},
                           {"kind", kSymbolKindFunction},
                           {"range", {{"start", position_json(label.line, 0)}, {"end", position_json(last, last_end)}}},
                           {"selectionRange", range_json(label.line, label.span)}});
    }
    return symbols;
}

}  // namespace cybrawl::cli
