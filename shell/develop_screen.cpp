/*
 * Builds the AI program editor and runs its load, save, clear and close flow. Typing restarts a
 * timer that reruns the program checker, and the document's modified flag drives the star in the
 * caption. That flag, work_name_ and work_path_ together record which file the code belongs to and
 * whether it differs from the saved one, so they must change together. Load, Clear, Locate and
 * Close first pass through settle() and stop when it reports Cancelled. The password held in a
 * decoded file is compared with the battle's Security Password before its code reaches the editor.
 */
#include "shell/develop_screen.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "ai/ai_file.h"
#include "ai/program_check.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "shell/ai_highlighter.h"
#include "shell/code_editor.h"
#include "shell/help_pages.h"
#include "shell/setup_screen.h"

namespace cybrawl::shell {

namespace {

constexpr int kCheckPauseMs = 400;  // the problems list follows the typing after this pause
constexpr int kProblemsHeight = 110;
const QString kCopyHint = "[Control+C = Copy]     [Control+X = Cut]     [Control+V = Paste]";
const QString kNoProblems = "No problems: every line is one the unit understands.";
constexpr int kLineRole = Qt::UserRole;
const QString kUnnamedWork = "the unnamed program";

bool file_exists(const std::string& path) {
    // The error_code overload returns false instead of throwing, so a path that cannot be queried
    // counts as absent.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the files themselves, not the spelling of the paths, so a relative and an absolute
    // path to one file match. New code has an empty work_path_ and therefore matches nothing.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

QString local_text(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString code_text_of(const std::vector<std::string>& lines) {
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        // Latin-1 turns each byte into one character, so code_bytes_of() can give the same byte
        // back when the code is saved.
        text += QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    return text;
}

// The code as the game stores text: 8-bit, CR LF between lines.
std::string code_bytes_of(const QString& text) {
    QString crlf = text;
    // Existing CR LF pairs are folded to LF first; otherwise their LF would be expanded again into
    // CR CR LF. For example, "a\r\nb\nc" becomes "a\r\nb\r\nc".
    crlf.replace("\r\n", "\n").replace('\n', "\r\n");
    return crlf.toLatin1().toStdString();
}

}  // namespace

DevelopScreen::DevelopScreen(Battle& battle, QWidget* parent) : QGroupBox("Develop Mode", parent), b_(battle) {
    setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(this);
    // Both columns must exist before the connections below, which use code_, problems_ and the
    // buttons they create.
    columns->addWidget(create_reference_column(), 2);
    columns->addWidget(create_code_column(), 3);

    check_timer_ = new QTimer(this);
    check_timer_->setSingleShot(true);
    check_timer_->setInterval(kCheckPauseMs);
    connect(check_timer_, &QTimer::timeout, this, &DevelopScreen::show_problems);
    // Each edit restarts the single-shot timer, so edits at 0 ms and 300 ms cause one check at
    // about 700 ms. The qOverload picks the start() that takes no interval.
    connect(code_, &QPlainTextEdit::textChanged, check_timer_, qOverload<>(&QTimer::start));
    connect(code_->document(), &QTextDocument::modificationChanged, this, &DevelopScreen::show_caption);
    // These two hooks can be replaced but must stay callable: settle() and may_replace() call them
    // without testing them, unlike show_message, choose_file and on_password_refused.
    ask_save_changes = save_changes_box(this);
    ask_replace = replace_box(this);
    connect(load_, &QPushButton::clicked, this, &DevelopScreen::load_file);
    connect(clear_, &QPushButton::clicked, this, &DevelopScreen::clear_cancel);
    connect(locate_, &QPushButton::clicked, this, &DevelopScreen::locate_file);
    connect(save_, &QPushButton::clicked, this, &DevelopScreen::save_file);
    connect(problems_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant line = item->data(kLineRole);
        // The "No problems" row carries no line number, so its QVariant is invalid and a click on
        // it does nothing.
        if (line.isValid()) code_->go_to_line(line.toInt());
    });
    // Fills the heading and the list for the empty editor; until this first check the heading has
    // no text.
    show_problems();
    connect(print_, &QPushButton::clicked, this, &DevelopScreen::print_requested);
    connect(print_commands_, &QPushButton::clicked, this, &DevelopScreen::print_commands_requested);
    connect(close_, &QPushButton::clicked, this, &DevelopScreen::close_screen);
}

QWidget* DevelopScreen::create_reference_column() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The caption "Commands && Syntax" shows one ampersand; a label without a buddy shows "&" as it is.
    reference_heading_ = new QLabel("Commands & Syntax", column);
    QFont bold = reference_heading_->font();
    bold.setBold(true);
    reference_heading_->setFont(bold);
    reference_ = new QTextBrowser(column);
    // A click on a link must not navigate the browser away from the reference.
    reference_->setOpenLinks(false);
    show_builtin_reference(reference_->document());
    print_commands_ = new QPushButton("Print Commands", column);
    layout->addWidget(reference_heading_);
    layout->addWidget(reference_, 1);
    layout->addWidget(print_commands_, 0, Qt::AlignLeft);
    return column;
}

QWidget* DevelopScreen::create_file_row() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    file_box_ = new QLineEdit(row);
    layout->addWidget(new QLabel("AI File to edit:", row));
    layout->addWidget(file_box_, 1);
    return row;
}

QWidget* DevelopScreen::create_button_row() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    load_ = new QPushButton("Load File", row);
    clear_ = new QPushButton("Clear / Cancel", row);
    locate_ = new QPushButton("Locate File", row);
    print_ = new QPushButton("Print", row);
    save_ = new QPushButton("Save File", row);
    close_ = new QPushButton("Close", row);
    for (QPushButton* button : {load_, clear_, locate_, print_, save_}) layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(close_);
    return row;
}

QWidget* DevelopScreen::create_code_column() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(create_file_row());
    layout->addWidget(create_button_row());
    status_ = new QLabel(column);
    // Lets the player select and copy the path or the error shown here.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);

    auto* heading_row = new QHBoxLayout;
    auto* heading = new QLabel("AI Code", column);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading_row->addWidget(heading);
    heading_row->addStretch();
    heading_row->addWidget(new QLabel(kCopyHint, column));
    layout->addLayout(heading_row);

    code_ = new CodeEditor(column);
    highlighter_ = new AiHighlighter(code_->document());
    layout->addWidget(code_, 1);

    problems_heading_ = new QLabel(column);
    problems_ = new QListWidget(column);
    problems_->setFixedHeight(kProblemsHeight);
    problems_->setWordWrap(true);
    layout->addWidget(problems_heading_);
    layout->addWidget(problems_);
    return column;
}

void DevelopScreen::message(const QString& text) {
    if (show_message) show_message(text);
}

// Prefers the name exactly as typed. When that file does not exist, the path with the extension is
// returned without a check, so load_file() relies on the ok flag of decode_ai_file().
std::string DevelopScreen::load_path_of(const QString& name) const {
    const std::string typed = file_name_bytes(name.trimmed());
    const std::string path = resolve_path(b_.working_folder, typed);
    if (file_exists(path)) return path;
    // "Save File" adds ".ai", so "tank" finds what it saved as tank.ai.
    return resolve_path(b_.working_folder, with_ai_extension(typed));
}

void DevelopScreen::load_reference() {
    load_help_page(folder_, kLanguageHelpFile, reference_->document());
    reference_->moveCursor(QTextCursor::Start);
}

void DevelopScreen::set_file_name(const QString& name) { file_box_->setText(name); }

// A named file whose text has been deleted still counts as unsaved, because work_name_ is set;
// only unnamed empty code is exempt.
bool DevelopScreen::has_unsaved_work() const {
    // Typing into a new, empty box and deleting it all again leaves nothing to keep.
    return code_->document()->isModified() && !(work_name_.isEmpty() && code_->document()->isEmpty());
}

bool DevelopScreen::settle_unsaved_work() { return settle() != Settled::Cancelled; }

// Asks about unsaved work and carries out the answer. It tells Saved and Discarded apart because
// close_screen() must empty the editor after a discard but not after a save.
DevelopScreen::Settled DevelopScreen::settle() {
    if (!has_unsaved_work()) return Settled::NothingToSave;
    // The name the code belongs to wins over the file box, which may already name the next file to
    // load. With a.ai being edited and b.ai typed in the box, Save writes a.ai.
    const QString name = work_name_.isEmpty() ? file_box_->text().trimmed() : work_name_;
    switch (ask_save_changes(save_changes_question(name.isEmpty() ? kUnnamedWork : name))) {
    case UnsavedAnswer::Save:
        if (name.isEmpty()) {
            message(kNameBeforeSaving);
            return Settled::Cancelled;
        }
        // A failed or refused save counts as Cancelled, so the caller leaves the code in place
        // instead of replacing it.
        return save_as(name) ? Settled::Saved : Settled::Cancelled;
    case UnsavedAnswer::Discard:
        // Only the flag is cleared; the text stays until the caller replaces it. A second settle()
        // then finds nothing to ask.
        code_->document()->setModified(false);
        return Settled::Discarded;
    case UnsavedAnswer::Cancel: break;
    }
    return Settled::Cancelled;
}

void DevelopScreen::start_new_work() {
    code_->clear();
    work_name_.clear();
    work_path_.clear();
    code_->document()->setModified(false);
    // Called directly because modificationChanged is sent only when the flag flips; a change of
    // name alone sends nothing.
    show_caption();
}

void DevelopScreen::show_caption() {
    QString caption = "Develop Mode";
    if (!work_name_.isEmpty()) caption += " - " + work_name_;
    if (has_unsaved_work()) caption += " *";
    setTitle(caption);
}

void DevelopScreen::load_file() {
    if (file_box_->text().trimmed().isEmpty()) return;
    // Settling comes before the path is resolved and read, since a save may write the very file
    // about to be loaded.
    if (!settle_unsaved_work()) return;
    const std::string path = load_path_of(file_box_->text());
    const DecodedAiFile file = decode_ai_file(path);
    if (!file.ok) {
        // The previous code is already settled, so a failed read leaves unnamed empty work. The
        // file box keeps its text so the name can be corrected.
        start_new_work();
        status_->clear();
        message(QString::fromLatin1(file.error.data(), static_cast<qsizetype>(file.error.size())));
        return;
    }
    // The password is part of the decoded lines, so it can be tested only after decoding, and it
    // must be tested before setPlainText() shows the code.
    if (!password_opens(file_password(file.lines), b_.settings.security_password)) {
        message(kPasswordRefused);
        if (on_password_refused) on_password_refused();
        file_box_->clear();
        start_new_work();
        return;
    }
    code_->setPlainText(code_text_of(file.lines));
    code_->document()->setModified(false);
    work_path_ = path;
    work_name_ = file_box_->text().trimmed();
    // Mirrors the fallback in load_path_of(). If "tank" was typed and only tank.ai exists, the
    // work name and the box become tank.ai, so the caption and later saves name the file that was
    // read.
    if (!file_exists(resolve_path(b_.working_folder, file_name_bytes(work_name_)))) {
        work_name_ = file_name_text(with_ai_extension(file_name_bytes(work_name_)));
        file_box_->setText(work_name_);
    }
    status_->setText("Loaded " + local_text(path));
    show_caption();
    check_now();
}

bool DevelopScreen::save_file() {
    // Saves under the name in the box, not work_name_, so typing another name first saves the code
    // as a different file.
    const QString name = file_box_->text().trimmed();
    if (name.isEmpty()) {
        message(kNameBeforeSaving);
        return false;
    }
    return save_as(name);
}

// A save over a file other than the one being edited asks first; a password-protected file is
// replaced only when the Security Password opens it.
bool DevelopScreen::may_replace(const QString& name, const std::string& path) {
    if (!file_exists(path)) return true;
    const DecodedAiFile old = decode_ai_file(path);
    if (old.ok && !password_opens(file_password(old.lines), b_.settings.security_password)) {
        message(QString("%1 is protected by a password: it is replaced only when the Security Password "
                        "matches it. Nothing was saved.")
                    .arg(local_text(path)));
        return false;
    }
    // The file being edited skips only this question; the password test above applies to it as
    // well. Code that was never loaded or saved has no path, so replacing an existing file always
    // asks.
    return same_file(path, work_path_) || ask_replace(replace_question(name));
}

bool DevelopScreen::save_as(const QString& name) {
    const std::string bytes = with_ai_extension(file_name_bytes(name));
    const std::string path = resolve_path(b_.working_folder, bytes);
    if (!may_replace(file_name_text(bytes), path)) return false;
    const std::string error = encode_ai_file(path, code_bytes_of(code_->toPlainText()), b_.rng);
    // An empty string means success. On failure the name, path and modified flag keep their old
    // values, so the code still counts as unsaved work of its earlier file.
    if (!error.empty()) {
        status_->setText("Not saved: " + local_text(error));
        message(local_text(error));
        return false;
    }
    // From here the code belongs to the file just written, and later prompts and saves through
    // settle() use this name.
    work_name_ = file_name_text(bytes);
    work_path_ = path;
    code_->document()->setModified(false);
    status_->setText("Saved " + work_name_ + " as " + local_text(path));
    show_caption();
    return true;
}

void DevelopScreen::clear_cancel() {
    // Must run before the box is cleared, because settle() takes the name for unnamed code from
    // it.
    if (!settle_unsaved_work()) return;
    file_box_->clear();
    status_->clear();
    start_new_work();
}

void DevelopScreen::close_screen() {
    // Uses settle() rather than settle_unsaved_work() because a discard needs the extra step
    // below. Saved or unchanged code stays in the editor.
    const Settled settled = settle();
    if (settled == Settled::Cancelled) return;
    // Discarded work is gone: coming back shows the file as it is saved, or an empty box.
    if (settled == Settled::Discarded) start_new_work();
    emit close_requested();
}

void DevelopScreen::locate_file() {
    const QString caption = "Locate File";
    const QString filter = "AI Files (*.ai)";
    const QString chosen = choose_file ? choose_file(caption, filter)
                                       : QFileDialog::getOpenFileName(this, caption, folder_, filter);
    // The question comes only after a file was chosen, and before the box changes: unnamed work is
    // saved under the name in the box, which would otherwise be the chosen file. The settle in
    // load_file() then finds nothing unsaved.
    if (chosen.isEmpty() || !settle_unsaved_work()) return;
    file_box_->setText(chosen);
    load_file();
}

void DevelopScreen::check_now() {
    // Setting the text has started the pause timer; stopping it avoids a second check of the same
    // code.
    check_timer_->stop();
    show_problems();
}

void DevelopScreen::show_problems() {
    // Checks the same bytes a save would write, including the CR LF line ends.
    const std::vector<ProgramProblem> found = check_program(program_text_lines(code_bytes_of(code_->toPlainText())));
    problems_->clear();
    QSet<int> lines;
    int counted = 0;
    for (const ProgramProblem& problem : found) {
        const bool note = is_note(problem.kind);
        // Passing problems_ as the parent appends the row and gives the list ownership of it. The
        // message is filled in last, so a "%1" inside it is not taken for a placeholder.
        auto* item = new QListWidgetItem(QString("Line %1: %2%3")
                                             .arg(problem.line)
                                             .arg(note ? "note: " : "")
                                             .arg(QString::fromLatin1(problem.message.data(),
                                                                      static_cast<qsizetype>(problem.message.size()))),
                                         problems_);
        item->setData(kLineRole, problem.line);
        if (note) {
            item->setForeground(Qt::darkGray);
        } else {
            lines.insert(problem.line);
            ++counted;
        }
    }
    if (found.empty()) {
        auto* item = new QListWidgetItem(kNoProblems, problems_);
        item->setForeground(Qt::darkGreen);
    }
    problems_heading_->setText(counted == 0 ? QString("Problems: none") : QString("Problems: %1").arg(counted));
    code_->mark_problem_lines(lines);
}

}  // namespace cybrawl::shell
