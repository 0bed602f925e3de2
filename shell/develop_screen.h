// "Develop Mode": the AI language reference on the left, one AI file's code on the right, with
// line numbers, colours and a list of the problems the core's program checker finds as the
// player types. Loading honours the file password; saving is atomic.
#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

#include "base/battle.h"
#include "base/game_messages.h"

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

    // The buttons' actions.
    void load_file();     // "Load File"
    void save_file();     // "Save File"
    void clear_cancel();  // "Clear / Cancel"
    void locate_file();   // "Locate File"
    // A click on an AI file of the setup screen names the file to edit (and empties the code).
    void set_file_name(const QString& name);
    // Reads help.rtf (the working folder's, else the built-in one) into the reference.
    void load_reference();
    // Runs the checker now instead of after the typing pause.
    void check_now();

    // Hooks: the message box, a file dialog (caption, filter) -> name, and what to show when the
    // password refuses a file (the setup screen).
    std::function<void(const QString&)> show_message;
    std::function<QString(const QString&, const QString&)> choose_file;
    std::function<void()> on_password_refused;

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
    std::string file_path_of(const QString& name) const;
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
};

}  // namespace cybrawl::shell
