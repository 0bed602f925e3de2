/*
 * Colours AI code one line at a time, as QSyntaxHighlighter hands over each block of the document.
 * A comment or label line gets one colour and is finished. Any other line is gone over three
 * times, for known words, numbers and then macro words, and a later pass replaces the format of an
 * earlier one where they overlap. No state is carried between blocks, so a line's colours depend
 * on that line alone.
 */
#include "shell/ai_highlighter.h"

#include <QRegularExpression>

#include <vector>

#include "ai/command_table.h"
#include "ai/macro_expansion.h"
#include "effects/close_weapons.h"
#include "effects/scanning.h"

namespace cybrawl::shell {

namespace {

struct KnownWords {
    // highlightBlock searches the lowered line, so a capital letter in here would never match.
    QString text;  // lower case
    CodeColour colour;
};

// The directives the fetch consumes itself; they stand at the start of their line.
const char* const kDirectives[] = {"name", "author", "password", "end if", "endif"};

// Built once, on the first call, and shared by all highlighters. The order counts: words are
// applied from first to last, so where two overlap, the colour of the later one stays.
const std::vector<KnownWords>& known_words() {
    static const std::vector<KnownWords> words = [] {
        std::vector<KnownWords> all;
        for (const CommandRowMatch& row : command_table_rows()) {
            const bool condition = row.role == CommandRole::Condition || row.role == CommandRole::OperatorCondition ||
                                   row.role == CommandRole::ValueCondition;
            all.push_back({QString::fromLatin1(row.literal.data(), row.literal.size()),
                           condition ? CodeColour::Condition : CodeColour::Command});
        }
        for (std::string_view weapon : kCloseWeaponCommands)
            all.push_back({QString::fromLatin1(weapon.data(), weapon.size()), CodeColour::Command});
        for (const ScanName& scan : kScanNames)
            all.push_back({QString::fromLatin1(scan.text.data(), scan.text.size()), CodeColour::Command});
        for (const char* directive : kDirectives) all.push_back({directive, CodeColour::Command});
        all.push_back({"then", CodeColour::Condition});
        return all;
    }();
    return words;
}

// Digits and the underscore count as part of a word, so "then2" and "then_" are not taken for
// "then".
bool is_letter(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

AiHighlighter::AiHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QTextCharFormat AiHighlighter::format_of(CodeColour colour) {
    QTextCharFormat format;
    switch (colour) {
        case CodeColour::Command: format.setForeground(QColor(0x00, 0x20, 0x90)); break;
        case CodeColour::Condition: format.setForeground(QColor(0x80, 0x00, 0x80)); break;
        case CodeColour::Label: format.setForeground(QColor(0x00, 0x60, 0x00)); format.setFontUnderline(true); break;
        case CodeColour::Comment: format.setForeground(QColor(0x60, 0x60, 0x60)); format.setFontItalic(true); break;
        case CodeColour::Variable: format.setForeground(QColor(0x00, 0x70, 0x70)); break;
        case CodeColour::Macro: format.setForeground(QColor(0x90, 0x50, 0x00)); break;
        case CodeColour::Number: format.setForeground(QColor(0xB0, 0x00, 0x00)); break;
    }
    return format;
}

void AiHighlighter::highlightBlock(const QString& text) {
    const QString lower = text.toLower();
    const QString trimmed = lower.trimmed();
    // Where the first character that is not blank stands, so that indentation stays unformatted.
    // On a blank line neither test below holds and the value is not used.
    const int first = static_cast<int>(lower.indexOf(trimmed.isEmpty() ? QString(" ") : trimmed.left(1)));
    // Comments are tested before labels, so a colon inside a comment does not make the line a
    // label. In other lines a colon anywhere colours the whole trimmed line as a label.
    if (trimmed.startsWith(';')) return setFormat(first, static_cast<int>(text.size()) - first, format_of(CodeColour::Comment));
    if (trimmed.contains(':')) return setFormat(first, static_cast<int>(trimmed.size()), format_of(CodeColour::Label));

    for (const KnownWords& word : known_words()) {
        for (qsizetype at = lower.indexOf(word.text); at >= 0; at = lower.indexOf(word.text, at + 1)) {
            const qsizetype end = at + word.text.size();
            // Only the outer ends are checked, so a text with a blank inside, such as "end if",
            // works too. The "then" in "strengthen" is refused because a letter stands before it.
            const bool starts = at == 0 || !is_letter(lower[at - 1]);
            const bool ends = end == lower.size() || !is_letter(lower[end]);
            if (starts && ends) setFormat(static_cast<int>(at), static_cast<int>(word.text.size()), format_of(word.colour));
        }
    }
    // The lookbehind keeps digits inside names plain: nothing in "a12" or "~12" matches. A minus
    // belongs to the number unless it follows a word: " -5" is coloured whole, but in "x-5" only
    // the 5 is.
    static const QRegularExpression number("(?<![\\w~#.])-?\\d+(\\.\\d+)?");
    for (auto it = number.globalMatch(lower); it.hasNext();) {
        const auto match = it.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), format_of(CodeColour::Number));
    }
    // Runs last because ~ and # do not count as letters above: the "then" in "~then" may already
    // have a word's colour, which this replaces if the whole is a macro name. A name that
    // is_macro_name refuses keeps what it had.
    static const QRegularExpression macro_word("[~#][a-z0-9_]+");
    for (auto it = macro_word.globalMatch(lower); it.hasNext();) {
        const auto match = it.next();
        const QByteArray word = match.captured().toLatin1();
        if (!is_macro_name(std::string_view(word.constData(), static_cast<size_t>(word.size())))) continue;
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                  format_of(word.startsWith('~') ? CodeColour::Variable : CodeColour::Macro));
    }
}

}  // namespace cybrawl::shell
