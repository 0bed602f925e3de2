// The answers to the editor's questions about an open program. Each takes the request's params
// and returns its result; a request it cannot answer throws LspError.
#pragma once

#include "cli/lsp_protocol.h"

namespace cybrawl::cli {

// The reference's help and example for the command, condition or value under the cursor.
json hover(const DocumentStore& store, const json& params);

// Commands, conditions, values and variables; after "goto", the program's labels.
json completion(const DocumentStore& store, const json& params);

// Labels: where a goto's label is defined, every goto that jumps to it, and the outline.
json definition(const DocumentStore& store, const json& params);
json references(const DocumentStore& store, const json& params);
json document_symbols(const DocumentStore& store, const json& params);

}  // namespace cybrawl::cli
