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

QString code_text_of(const std::vector<std::string>& lines) {
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    return text;
}

// The code as the game stores text: 8-bit, CR LF between lines.
std::string code_bytes_of(const QString& text) {
    QString crlf = text;
    crlf.replace("\r\n", "\n").replace('\n', "\r\n");
    return crlf.toLatin1().toStdString();
}

}  // namespace

DevelopScreen::DevelopScreen(Battle& battle, QWidget* parent) : QGroupBox("Develop Mode", parent), b_(battle) {
    setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(create_reference_column(), 2);
    columns->addWidget(create_code_column(), 3);

    check_timer_ = new QTimer(this);
    check_timer_->setSingleShot(true);
    check_timer_->setInterval(kCheckPauseMs);
    connect(check_timer_, &QTimer::timeout, this, &DevelopScreen::show_problems);
    connect(code_, &QPlainTextEdit::textChanged, check_timer_, qOverload<>(&QTimer::start));
    // Changing the file name empties the code.
    connect(file_box_, &QLineEdit::textChanged, code_, &QPlainTextEdit::clear);
    connect(load_, &QPushButton::clicked, this, &DevelopScreen::load_file);
    connect(clear_, &QPushButton::clicked, this, &DevelopScreen::clear_cancel);
    connect(locate_, &QPushButton::clicked, this, &DevelopScreen::locate_file);
    connect(save_, &QPushButton::clicked, this, &DevelopScreen::save_file);
    connect(problems_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant line = item->data(kLineRole);
        if (line.isValid()) code_->go_to_line(line.toInt());
    });
    show_problems();
    connect(print_, &QPushButton::clicked, this, &DevelopScreen::print_requested);
    connect(print_commands_, &QPushButton::clicked, this, &DevelopScreen::print_commands_requested);
    connect(close_, &QPushButton::clicked, this, &DevelopScreen::close_requested);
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

std::string DevelopScreen::file_path_of(const QString& name) const {
    return resolve_path(b_.working_folder, file_name_bytes(name.trimmed()));
}

void DevelopScreen::load_reference() {
    load_help_page(folder_, kLanguageHelpFile, reference_->document());
    reference_->moveCursor(QTextCursor::Start);
}

void DevelopScreen::set_file_name(const QString& name) { file_box_->setText(name); }

void DevelopScreen::load_file() {
    if (file_box_->text().trimmed().isEmpty()) return;
    const DecodedAiFile file = decode_ai_file(file_path_of(file_box_->text()));
    if (!file.ok) {
        code_->clear();
        message(QString::fromLatin1(file.error.data(), static_cast<qsizetype>(file.error.size())));
        return;
    }
    if (!password_opens(file_password(file.lines), b_.settings.security_password)) {
        message(kPasswordRefused);
        if (on_password_refused) on_password_refused();
        file_box_->clear();
        code_->clear();
        return;
    }
    code_->setPlainText(code_text_of(file.lines));
    check_now();
}

void DevelopScreen::save_file() {
    const QString name = file_box_->text();
    if (name.trimmed().isEmpty()) return message(kNameBeforeSaving);
    const std::string path = resolve_path(b_.working_folder, with_ai_extension(file_name_bytes(name.trimmed())));
    const std::string error = encode_ai_file(path, code_bytes_of(code_->toPlainText()), b_.rng);
    if (!error.empty()) message(QString::fromLocal8Bit(error.data(), static_cast<qsizetype>(error.size())));
}

void DevelopScreen::clear_cancel() {
    file_box_->clear();
    code_->clear();
}

void DevelopScreen::locate_file() {
    const QString caption = "Locate File";
    const QString filter = "AI Files (*.ai)";
    const QString chosen = choose_file ? choose_file(caption, filter)
                                       : QFileDialog::getOpenFileName(this, caption, folder_, filter);
    file_box_->setText(chosen);
    load_file();
}

void DevelopScreen::check_now() {
    check_timer_->stop();
    show_problems();
}

void DevelopScreen::show_problems() {
    const std::vector<ProgramProblem> found = check_program(program_text_lines(code_bytes_of(code_->toPlainText())));
    problems_->clear();
    QSet<int> lines;
    int counted = 0;
    for (const ProgramProblem& problem : found) {
        const bool note = is_note(problem.kind);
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
