// "Develop Mode": the AI language reference on the left, one AI file's code on the right, with
// line numbers, colours and a list of the problems the core's program checker finds as the
// player types. Loading honours the file password; saving is atomic and never replaces another
// file unasked, nor a password-protected one the Security Password does not open. Unsaved work is
// marked in the caption and is never replaced without "Save changes to NAME?".
#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

#include "base/battle.h"
#include "base/game_messages.h"
#include "shell/save_prompts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace cybrawl::shell {

class AiHighlighter;
class CodeEditor;

inline const QString kPasswordRefused = QString::fromLatin1(messages::kPasswordRequired);
inline const QString kNameBeforeSaving = "Please specify a file name before saving.";

class DevelopScreen : public QGroupBox {
    Q_OBJECT
public:
    DevelopScreen(Battle& battle, QWidget* parent = nullptr);

    void set_folder(const QString& folder) { folder_ = folder; }

    // The buttons' actions. Load, Clear, Locate and Close settle unsaved work first.
    void load_file();     // "Load File": the name as typed, else with ".ai" as "Save File" adds it
    bool save_file();     // "Save File": whether the code was saved
    void clear_cancel();  // "Clear / Cancel"
    void locate_file();   // "Locate File"
    void close_screen();  // "Close"
    // A click on an AI file of the setup screen names the file to edit; the code stays until it
    // is loaded.
    void set_file_name(const QString& name);

    // Code typed or changed since it was loaded or saved.
    bool has_unsaved_work() const;
    // Asks "Save changes to NAME?" when there is unsaved work. True when the work may now be
    // replaced: there was none, it was saved, or the player discarded it.
    bool settle_unsaved_work();
    // Reads help.rtf (the working folder's, else the built-in one) into the reference.
    void load_reference();
    // Runs the checker now instead of after the typing pause.
    void check_now();

    // Hooks: the message box, a file dialog (caption, filter) -> name, and what to show when the
    // password refuses a file (the setup screen).
    std::function<void(const QString&)> show_message;
    std::function<QString(const QString&, const QString&)> choose_file;
    std::function<void()> on_password_refused;
    AskSaveChanges ask_save_changes;
    AskReplace ask_replace;

    QLabel* reference_heading() const { return reference_heading_; }
    QTextBrowser* reference() const { return reference_; }
    QLineEdit* file_box() const { return file_box_; }
    CodeEditor* code() const { return code_; }
    QListWidget* problems() const { return problems_; }
    QPushButton* load_button() const { return load_; }
    QPushButton* clear_button() const { return clear_; }
    QPushButton* locate_button() const { return locate_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* print_commands_button() const { return print_commands_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* close_button() const { return close_; }
    QLabel* status_line() const { return status_; }
    // The file the code was loaded from or last saved to; "" for new code.
    const QString& work_name() const { return work_name_; }

signals:
    void print_requested();
    void print_commands_requested();
    void close_requested();

private:
    QWidget* create_reference_column();
    QWidget* create_file_row();
    QWidget* create_button_row();
    QWidget* create_code_column();
    void show_problems();
    enum class Settled { NothingToSave, Saved, Discarded, Cancelled };
    Settled settle();
    std::string load_path_of(const QString& name) const;
    bool save_as(const QString& name);
    bool may_replace(const QString& name, const std::string& path);
    void start_new_work();
    void show_caption();
    void message(const QString& text);

    Battle& b_;
    QString folder_;
    QLabel* reference_heading_ = nullptr;
    QTextBrowser* reference_ = nullptr;
    QPushButton* print_commands_ = nullptr;
    QLineEdit* file_box_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* locate_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    CodeEditor* code_ = nullptr;
    AiHighlighter* highlighter_ = nullptr;
    QLabel* problems_heading_ = nullptr;
    QListWidget* problems_ = nullptr;
    QTimer* check_timer_ = nullptr;
    QLabel* status_ = nullptr;
    QString work_name_;
    std::string work_path_;
};

}  // namespace cybrawl::shell
