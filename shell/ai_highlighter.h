// Colours for the AI language in develop mode's code box. The words it knows come from the
// core's own tables (command table, close-range weapons, scans, macros), so a command the
// interpreter takes is the command the editor colours.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace cybrawl::shell {

enum class CodeColour { Command, Condition, Label, Comment, Variable, Macro, Number };

class AiHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit AiHighlighter(QTextDocument* document);
    // The format a colour class is drawn in (tests read it back).
    static QTextCharFormat format_of(CodeColour colour);

protected:
    void highlightBlock(const QString& text) override;
};

}  // namespace cybrawl::shell
