/*
 * Builds a document from the editor's text and maps the checker's program lines back to places in
 * the editor. Plain program text is its own program, so line n is simply editor line n - 1. An AI
 * file is decoded, and its places are worked out by counting codes from the first code line that
 * make_document records.
 */
#include "cli/lsp_documents.h"

#include "ai/ai_file.h"
#include "ai/program_check.h"
#include "base/numbers.h"

namespace cybrawl::cli {

namespace {

// An AI file holds 15 codes of four characters a line; every program line ends with CR LF.
constexpr int kCodesPerLine = 15;
constexpr int kCodeWidth = 4;

int start_marker_line(const std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (iequals_ascii(trim_spaces(lines[k]), "<start>")) return static_cast<int>(k);
    return -1;
}

}  // namespace

DocumentFormat format_of(std::string_view uri) {
    return to_lower_ascii(uri).ends_with(".ai") ? DocumentFormat::AiFile : DocumentFormat::ProgramText;
}

// Each call starts from a fresh Document, so diagnostics_due is true again and an edited text gets
// checked anew.
Document make_document(std::string_view uri, std::string_view utf8_text, int version) {
    Document doc;
    doc.format = format_of(uri);
    doc.version = version;
    const std::string bytes = bytes_from_utf8(utf8_text);
    doc.lines = program_text_lines(bytes);
    if (doc.format == DocumentFormat::ProgramText) {
        doc.program = doc.lines;
        return doc;
    }
    DecodedAiFile decoded = decode_ai_text(bytes, std::string(uri));
    if (!decoded.ok) doc.decode_error = decoded.error;
    doc.program = std::move(decoded.lines);
    doc.first_code_line = start_marker_line(doc.lines) + 2;
    return doc;
}

Place program_line_place(const Document& doc, int n) {
    if (doc.format == DocumentFormat::ProgramText) {
        const int line = n - 1;
        return {line, trimmed_span(line_at(doc, line))};
    }
    // The codes of the lines before it, each line with its CR LF.
    std::size_t codes = 0;
    // One code per character, plus two for CR LF. If the lines before n hold 37 codes, the place
    // is two lines below first_code_line (37 / 15), at columns 28 to 32 (37 % 15 = 7, times 4). An
    // n past the program's end stops at the end of its codes.
    for (int k = 1; k < n && k <= static_cast<int>(doc.program.size()); ++k) codes += doc.program[k - 1].size() + 2;
    const int line = doc.first_code_line + static_cast<int>(codes / kCodesPerLine);
    const std::size_t column = (codes % kCodesPerLine) * kCodeWidth;
    return {line, {column, column + kCodeWidth}};
}

// The view points into the document's own string, so it must not outlive the document or a
// replacement of it.
std::string_view line_at(const Document& doc, int line) {
    if (line < 0 || line >= static_cast<int>(doc.lines.size())) return {};
    return doc.lines[static_cast<std::size_t>(line)];
}

}  // namespace cybrawl::cli
