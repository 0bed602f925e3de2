// The programs an editor has open, as the language server keeps them: the editor's lines (one
// byte per UTF-16 unit, so columns agree) and the program lines the checker reads.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lsp_text.h"

namespace cybrawl::cli {

enum class DocumentFormat {
    ProgramText,  // .cbot, .txt or any other name: the program as the player writes it
    AiFile,       // .ai: the encoded file, decoded for the checker
};

struct Document {
    DocumentFormat format = DocumentFormat::ProgramText;
    int version = 0;
    std::vector<std::string> lines;    // the editor's lines
    std::vector<std::string> program;  // the program's lines, as cybrawl-cli check reads them
    std::string decode_error;          // an AI file that does not decode says why
    int first_code_line = 0;           // an AI file's first line of codes (after "<start>" and the key)
    bool diagnostics_due = true;       // changed since its diagnostics were last sent
};

// By the editor's URI.
using DocumentStore = std::map<std::string, Document, std::less<>>;

DocumentFormat format_of(std::string_view uri);

// A document from the editor's full text.
Document make_document(std::string_view uri, std::string_view utf8_text, int version);

// Where program line `n` (1-based) of the document stands in the editor, as a span on one line.
struct Place {
    int line = 0;
    Span span;
};
Place program_line_place(const Document& doc, int n);

// The documents' line `line`, or "" past its end.
std::string_view line_at(const Document& doc, int line);

}  // namespace cybrawl::cli
