/*
 * Fills a text document either from an RTF help page or from the built-in language table.
 * load_help_page() finds a source, opens it, checks its size and only then parses it into the
 * document. Each failure puts the same message in the result and in the document, so the reader
 * sees the reason even if the caller ignores the result.
 */
#include "shell/help_pages.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "ai/language_reference.h"
#include "shell/rtf_reader.h"
#include "shell/working_folder.h"

namespace cybrawl::shell {

namespace {

// A help page bigger than this is refused unread.
constexpr qint64 kLargestHelpFile = 16 * 1024 * 1024;

const QString kBuiltInPrefix = ":/assets/";

}  // namespace

HelpLoadResult load_help_page(const QString& folder, const QString& name, QTextDocument* document) {
    HelpLoadResult result;
    result.source = asset_source(folder, name);
    if (result.source.isEmpty()) {
        result.outcome = HelpLoad::Missing;
        result.message = name + " was not found in " + QDir::toNativeSeparators(folder);
        document->setPlainText(result.message);
        return result;
    }
    QFile file(result.source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestHelpFile) {
        result.outcome = HelpLoad::Unreadable;
        // The open state tells the two failures apart: a file that did open can only have failed
        // the size limit.
        result.message = file.isOpen() ? "Cannot read " + result.source + ": larger than 16 MB"
                                       : "Cannot read " + result.source + ": " + file.errorString();
        document->setPlainText(result.message);
        return result;
    }
    // Provisional: a page that turns out blank changes this to Unreadable below.
    result.outcome = result.source.startsWith(kBuiltInPrefix) ? HelpLoad::BuiltIn : HelpLoad::FromFolder;
    const RtfReadResult read = read_rtf(file.readAll(), document);
    if (document->toPlainText().trimmed().isEmpty()) {
        // A blank page would look like a fault of the window; say what is wrong with the file.
        result.outcome = HelpLoad::Unreadable;
        result.message = "Cannot show " + result.source + ": " +
                         (read.complete ? QString("it holds no text; the file may be damaged") : read.problem);
        document->setPlainText(result.message);
    } else if (!read.complete) {
        result.message = result.source + ": " + read.problem;
        // A new cursor stands at the start of the document, so the notice lands above the text.
        // The outcome stays as set, since part of the page is readable.
        QTextCursor top(document);
        top.insertText(result.message + "\n\n");
    }
    return result;
}

// Drawn from the language's reference table, the one the language server's hover reads too.
void show_builtin_reference(QTextDocument* document) {
    const auto text = [](std::string_view bytes) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toHtmlEscaped();
    };
    QString html = "<p align=\"center\"><b><big>AI Command Language:</big></b></p>";
    std::string_view topic;
    for (const ReferenceEntry& entry : language_reference()) {
        // A heading is written whenever the topic changes, and the assignment remembers it.
        // Entries of one topic must therefore be adjacent: topics A, A, B give two headings, but
        // A, B, A give three.
        if (entry.topic != topic) html += "<h4>" + text(topic = entry.topic) + "</h4>";
        html += "<p><b><tt>" + text(entry.syntax) + "</tt></b> - " + text(entry.help) +
                "<br>&nbsp;&nbsp;<i>Example:</i> <tt>" + text(entry.example) + "</tt></p>";
    }
    document->setHtml(html);
}

}  // namespace cybrawl::shell
