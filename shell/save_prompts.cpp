/*
 * Builds the texts of the two questions and the message boxes that ask them, as callables a screen
 * can store and run later.
 */
#include "shell/save_prompts.h"

#include <QMessageBox>
#include <QPointer>

namespace cybrawl::shell {

QString save_changes_question(const QString& name) { return QString("Save changes to %1?").arg(name); }

QString replace_question(const QString& name) { return QString("Replace %1?").arg(name); }

AskSaveChanges save_changes_box(QWidget* parent) {
    // The hook can outlive the widget. The QPointer turns null when the parent is destroyed, so
    // the box then opens without a parent instead of using a dangling pointer.
    return [guard = QPointer<QWidget>(parent)](const QString& question) {
        const auto answer = QMessageBox::question(guard, "Cybrawl", question,
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                  QMessageBox::Save);
        if (answer == QMessageBox::Save) return UnsavedAnswer::Save;
        if (answer == QMessageBox::Discard) return UnsavedAnswer::Discard;
        // Any other way of closing the box counts as Cancel.
        return UnsavedAnswer::Cancel;
    };
}

AskReplace replace_box(QWidget* parent) {
    return [guard = QPointer<QWidget>(parent)](const QString& question) {
        return QMessageBox::question(guard, "Cybrawl", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

}  // namespace cybrawl::shell
