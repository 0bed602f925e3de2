// The labels of a program and the gotos that name them, with their places in the editor.
#pragma once

#include <string>
#include <vector>

#include "cli/lsp_documents.h"

namespace cybrawl::cli {

struct LabelPlace {
    std::string name;  // without the colon, as written
    int line = 0;      // the editor's line
    Span span;         // the name's columns
};

// Every line whose text ends in ':' (a comment aside), in line order.
std::vector<LabelPlace> label_definitions(const Document& doc);
// Every "goto NAME" (on its own or after "then"), with the name's columns.
std::vector<LabelPlace> goto_uses(const Document& doc);
// The goto use or the definition whose name covers the position.
const LabelPlace* label_under(const std::vector<LabelPlace>& places, int line, std::size_t character);

// The same label, as goto looks for it once the fetch has lower-cased its line.
bool same_label(const std::string& a, const std::string& b);

}  // namespace cybrawl::cli
