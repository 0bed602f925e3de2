// The problems list: the program checker's problems as the editor's diagnostics, the same
// problems and words as cybrawl-cli check prints, each on the span of the words it is about.
#pragma once

#include "cli/lsp_protocol.h"

namespace cybrawl::cli {

// The params of a textDocument/publishDiagnostics notification for the document.
json diagnostics_params(const std::string& uri, const Document& doc);

// The params of textDocument/codeAction: the checker's certain fixes within the range asked.
json code_actions(const DocumentStore& store, const json& params);

}  // namespace cybrawl::cli
