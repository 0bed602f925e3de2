/*
 * Gathers the settings for a tournament and shows its progress and outcome, while the battles
 * themselves are run by whoever receives start_requested. The constructor stacks rows built by
 * helper methods, and those helpers also fill in the widget members that the later connections
 * use. The chosen group size and seed are not stored separately but read from the widgets when
 * asked for. Texts for the map, result and summary are pushed in from outside.
 */
#include "shell/tournament_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/random.h"
#include "contest/tournament.h"
#include "shell/summary_screen.h"

namespace cybrawl::shell {

TournamentPanel::TournamentPanel(QWidget* parent) : QGroupBox("Tournament Mode", parent) {
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addLayout(create_summary_file_row());
    column->addLayout(create_group_size_row());
    map_ = new QLabel(this);
    map_->setObjectName("tournament_map_label");
    column->addWidget(map_);
    column->addLayout(create_button_row());
    result_ = new QLabel(this);
    result_->setObjectName("tournament_result_label");
    QFont bold = result_->font();
    bold.setBold(true);
    result_->setFont(bold);
    result_->setWordWrap(true);
    result_->hide();
    column->addWidget(result_);
    // Makes the caption and the text area without placing them, so it has to run before the two
    // lines below add them to the column.
    create_summary_text();
    column->addWidget(summary_caption_);
    column->addWidget(summary_, 1);
    // Cancel only hides the panel and sends no signal of its own; the settings stay in the widgets
    // for the next time it is shown.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    connect(start_, &QPushButton::clicked, this, &TournamentPanel::start_requested);
    connect(print_, &QPushButton::clicked, this, &TournamentPanel::print_requested);
    // Connected after the box got its first check, so that check reaches no listener. A click
    // gives both signals, while a change made by code gives only toggled.
    connect(save_, &QCheckBox::clicked, this, &TournamentPanel::save_clicked);
    connect(save_, &QCheckBox::toggled, this, &TournamentPanel::save_toggled);
    connect(file_, &QLineEdit::textChanged, this, &TournamentPanel::file_name_changed);
}

QLayout* TournamentPanel::create_summary_file_row() {
    auto* row = new QHBoxLayout;
    save_ = new QCheckBox("Save Summaries to File", this);
    save_->setChecked(true);
    file_ = new QLineEdit(QString::fromLatin1(kContestFile.data(), static_cast<qsizetype>(kContestFile.size())), this);
    file_->setMinimumWidth(160);
    row->addWidget(save_);
    row->addSpacing(24);
    row->addWidget(new QLabel("Battle Summary File Name", this));
    row->addWidget(file_);
    row->addStretch();
    return row;
}

QLayout* TournamentPanel::create_group_size_row() {
    auto* row = new QHBoxLayout;
    size_bar_ = new QScrollBar(Qt::Horizontal, this);
    size_bar_->setRange(kSmallestGroup, kLargestGroup);
    size_bar_->setValue(kSmallestGroup);
    // A click beside the slider then moves by one unit, as the arrows do.
    size_bar_->setPageStep(1);
    size_bar_->setMinimumWidth(160);
    size_label_ = new QLabel(QString::number(kSmallestGroup), this);
    QFont big = size_label_->font();
    big.setPointSizeF(22);
    big.setBold(true);
    size_label_->setFont(big);
    size_label_->setStyleSheet("color: #ff0000;");
    size_label_->setMinimumWidth(40);
    // The bar got its value before this connection existed, which is why the label is given the
    // smallest size as its first text. From here on it follows the bar.
    connect(size_bar_, &QScrollBar::valueChanged, size_label_, [this](int value) { size_label_->setNum(value); });

    // The seed that makes a window tournament the same as
    // "cybrawl-cli tournament --seed N".
    seed_ = new QLineEdit(QString::number(Random::kDefaultSeed), this);
    // Nineteen digits at most keep typed input within 64 bits: 9999999999999999999 is still below
    // the limit of 18446744073709551615, while some numbers of twenty digits are not. An empty box
    // is allowed and handled by seed().
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), seed_));
    seed_->setFixedWidth(150);

    row->addWidget(new QLabel("Number of Units in each Battle", this));
    row->addWidget(size_bar_);
    row->addWidget(size_label_);
    row->addSpacing(24);
    row->addWidget(new QLabel("Seed", this));
    row->addWidget(seed_);
    row->addStretch();
    return row;
}

QLayout* TournamentPanel::create_button_row() {
    auto* row = new QHBoxLayout;
    start_ = new QPushButton("Start Tournament Battle", this);
    QFont bold = start_->font();
    bold.setBold(true);
    start_->setFont(bold);
    start_->setMinimumHeight(30);
    print_ = new QPushButton("Print Tournament Summary", this);
    cancel_ = new QPushButton("Cancel", this);
    row->addWidget(start_);
    row->addWidget(print_);
    row->addStretch();
    row->addWidget(cancel_);
    return row;
}

void TournamentPanel::create_summary_text() {
    summary_caption_ = new QLabel("Tournament Summary", this);
    summary_ = make_fixed_pitch_text(this);
    // Both bars are shown even when the text fits, so the visible area keeps its size as the
    // summary grows.
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TournamentPanel::show_summary(const std::string& text) {
    QString shown = latin1_text(text);
    // The text comes with CR LF line ends; one break per line is enough for the text area.
    shown.replace("\r\n", "\n");
    summary_->setPlainText(shown);
    // The cursor at the end scrolls the newest lines into view after each update.
    summary_->moveCursor(QTextCursor::End);
}

void TournamentPanel::show_map(const QString& map_box_text) {
    // A box holding only blanks counts as empty and is shown as the built-in map.
    const QString name = map_box_text.trimmed();
    map_->setText("Battle Map:  " + (name.isEmpty() ? QString("default.dat (built in)") : name) +
                  "   (the map chosen on the setup screen)");
}

void TournamentPanel::show_result(const QString& result) {
    result_->setText(result);
    // An empty result hides the label, so it takes no room in the column.
    result_->setVisible(!result.isEmpty());
}

int TournamentPanel::group_size() const { return size_bar_->value(); }

uint64_t TournamentPanel::seed() const {
    // The conversion fails for an empty box, and also for text set by code that is not a number,
    // since the validator limits typing only. Both cases give the default seed, whereas a typed 0
    // is a valid seed and is returned as 0.
    bool ok = false;
    const qulonglong value = seed_->text().toULongLong(&ok);
    return ok ? static_cast<uint64_t>(value) : Random::kDefaultSeed;
}

}  // namespace cybrawl::shell
