/*
 * Turns the checker's problems into the JSON an editor shows as diagnostics, and offers quick
 * fixes for labels whose letter case keeps a goto from finding them. Both entry points run
 * check_program afresh on the document's program lines and pass each problem they use through
 * diagnostic(), so the entry attached to a fix is built the same way as the published one. Program
 * lines count from 1 and editor lines from 0, and the conversion happens here and in
 * program_line_place.
 */
#include "cli/lsp_diagnostics.h"

#include "ai/program_check.h"
#include "base/numbers.h"

namespace cybrawl::cli {

namespace {

// The protocol's own severity numbers, sent as they stand, so they must not be renumbered.
enum Severity { kError = 1, kInformation = 3 };

// Labels stand at the end of their goto line, so a label that also appears earlier in the line
// ("if scan found enemy then goto enemy") is looked for from the end.
bool quotes_label(ProblemKind kind) {
    return kind == ProblemKind::MissingLabel || kind == ProblemKind::LabelCase || kind == ProblemKind::LabelOutOfReach;
}

// Starts from the whole trimmed line, or the four-character code in an AI file, and narrows to the
// problem's subject only when those words are found. An AI file keeps the wide span because its
// editor lines hold codes, not the words of the program.
Place problem_place(const Document& doc, const ProgramProblem& problem) {
    Place place = program_line_place(doc, problem.line);
    if (doc.format != DocumentFormat::ProgramText) return place;
    const Found found = find_words(line_at(doc, place.line), problem.subject, quotes_label(problem.kind));
    if (found.found) place.span = found.span;
    return place;
}

json diagnostic(const Document& doc, const ProgramProblem& problem) {
    const Place place = problem_place(doc, problem);
    std::string message = problem.message;
    // The editor shows codes here, so the message itself has to name the program line.
    if (doc.format == DocumentFormat::AiFile) message = "program line " + std::to_string(problem.line) + ": " + message;
    return {{"range", range_json(place.line, place.span)},
            {"severity", is_note(problem.kind) ? kInformation : kError},
            {"source", "cybrawl"},
            {"message", utf8_from_bytes(message)}};
}

json label_case_fix(const std::string& uri, const Document& doc, const ProgramProblem& problem, json fixed) {
    // The problem sits on the goto's line, but the edit goes to the label's line. For "  Loop:"
    // the span is columns 2 to 7 and the new text "loop:", so the indent and the colon survive.
    const int label_line = problem.other_line - 1;
    const std::string_view label = line_at(doc, label_line);
    const Span span = trimmed_span(label);
    const std::string lower = to_lower_ascii(label.substr(span.begin, span.end - span.begin));
    json edit = {{"range", range_json(label_line, span)}, {"newText", utf8_from_bytes(lower)}};
    return {{"title", "Write label \"" + utf8_from_bytes(lower) + "\" in lower case"},
            {"kind", "quickfix"},
            {"isPreferred", true},
            {"diagnostics", json::array({std::move(fixed)})},
            {"edit", {{"changes", {{uri, json::array({std::move(edit)})}}}}}};
}

}  // namespace

json diagnostics_params(const std::string& uri, const Document& doc) {
    json list = json::array();
    if (!doc.decode_error.empty())
        list.push_back({{"range", range_json(0, {0, 0})},
                        {"severity", kError},
                        {"source", "cybrawl"},
                        {"message", utf8_from_bytes(doc.decode_error)}});
    // The checker runs even after a decode error, on whatever lines the decoder gave back.
    for (const ProgramProblem& problem : check_program(doc.program)) list.push_back(diagnostic(doc, problem));
    return {{"uri", uri}, {"version", doc.version}, {"diagnostics", std::move(list)}};
}

json code_actions(const DocumentStore& store, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Document& doc = open_document(store, uri);
    const json& range = params.at("range");
    const int first = index_field(range.at("start").at("line"));
    const int last = index_field(range.at("end").at("line"));
    json actions = json::array();
    if (doc.format != DocumentFormat::ProgramText) return actions;
    for (const ProgramProblem& problem : check_program(doc.program)) {
        const int line = problem.line - 1;
        // Both ends of the range count, and columns are ignored: a cursor anywhere on the goto's
        // line gets the fix.
        if (problem.kind != ProblemKind::LabelCase || line < first || line > last) continue;
        actions.push_back(label_case_fix(uri, doc, problem, diagnostic(doc, problem)));
    }
    return actions;
}

}  // namespace cybrawl::cli
