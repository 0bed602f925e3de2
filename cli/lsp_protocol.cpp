/*
 * Reads the parts that requests have in common and throws when they are missing or out of range:
 * LspError for bad numbers and unopened documents, the JSON library's own exception for absent or
 * mistyped fields.
 */
#include "cli/lsp_protocol.h"

#include <climits>

namespace cybrawl::cli {

int index_field(const json& value) {
    if (!value.is_number_integer()) throw LspError(kInvalidParams, "a line or character is a whole number");
    // Unsigned values are compared as unsigned, since a huge one read as signed could turn
    // negative.
    if (value.is_number_unsigned() ? value.get<unsigned long long>() > INT_MAX
                                   : value.get<long long>() < 0 || value.get<long long>() > INT_MAX)
        throw LspError(kInvalidParams, "a line or character out of range");
    return value.get<int>();
}

TextPosition text_position(const json& params) {
    TextPosition at;
    at.uri = params.at("textDocument").at("uri").get<std::string>();
    const json& position = params.at("position");
    at.line = index_field(position.at("line"));
    at.character = static_cast<std::size_t>(index_field(position.at("character")));
    return at;
}

// The reference leads into the store and ends with the document's replacement or removal.
const Document& open_document(const DocumentStore& store, const std::string& uri) {
    const auto it = store.find(uri);
    if (it == store.end()) throw LspError(kInvalidParams, "the document is not open: " + uri);
    return it->second;
}

}  // namespace cybrawl::cli
