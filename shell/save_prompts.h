// The two questions that guard a player's work: "Save changes to NAME?" before unsaved work is
// replaced, and "Replace NAME?" before a save over another file. The screens hold them as hooks so
// that tests can answer them.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace cybrawl::shell {

enum class UnsavedAnswer { Save, Discard, Cancel };

using AskSaveChanges = std::function<UnsavedAnswer(const QString& question)>;
using AskReplace = std::function<bool(const QString& question)>;

QString save_changes_question(const QString& name);
QString replace_question(const QString& name);

// Message boxes over `parent`: Save / Discard / Cancel (Escape cancels), and Yes / No (No is the default).
AskSaveChanges save_changes_box(QWidget* parent);
AskReplace replace_box(QWidget* parent);

}  // namespace cybrawl::shell
