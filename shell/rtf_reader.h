// Our own RTF reader, for the help pages: enough RTF for what we write and what a word
// processor saves (groups, paragraphs, bold, italic, underline, sizes, fonts, colours, 8-bit and
// Unicode characters), with every other destination skipped. Hostile input (unbalanced braces,
// absurd numbers, deep nesting, binary junk, huge files) never crashes or hangs: the document
// gets what could be read.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace cybrawl::shell {

struct RtfReadResult {
    bool complete = true;  // false when something had to be cut short or left out
    QString problem;       // what, when not complete
};

// Replaces the contents of `document` with the text of `rtf`. Bytes that do not start an RTF
// group are shown as plain 8-bit text.
RtfReadResult read_rtf(const QByteArray& rtf, QTextDocument* document);

// Limits that keep hostile files cheap.
constexpr int kRtfMaxCharacters = 1'000'000;  // shown characters, paragraph breaks included
constexpr int kRtfMaxDepth = 200;             // group nesting kept; deeper groups share their state

}  // namespace cybrawl::shell
