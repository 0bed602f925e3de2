// The two help pages, help.rtf (the AI language) and help2.rtf (how to play), read from the
// working folder first so a player may edit them, else from the copies built into the game.
#pragma once

#include <QString>

class QTextDocument;

namespace cybrawl::shell {

inline const QString kLanguageHelpFile = "help.rtf";
inline const QString kPlayingHelpFile = "help2.rtf";

enum class HelpLoad { FromFolder, BuiltIn, Missing, Unreadable };

struct HelpLoadResult {
    HelpLoad outcome = HelpLoad::Missing;
    QString source;   // the file read
    QString message;  // for Missing / Unreadable, and for a page the reader cut short
};

// Fills `document` with the page `name`; when neither copy can be read, or the page read shows
// no text, with a line that says so and names the file. A page cut short starts with what was
// left out.
HelpLoadResult load_help_page(const QString& folder, const QString& name, QTextDocument* document);

// The AI language reference built into the game, shown beside the code until help.rtf loads.
void show_builtin_reference(QTextDocument* document);

}  // namespace cybrawl::shell
