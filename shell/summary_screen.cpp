/*
 * Builds the summary view and lays it out around a text area whose rectangle is set from outside.
 * The labels and the control row are placed by hand from that rectangle, so both a new text
 * geometry and a resize lead to place_controls. Button clicks and edits of the file name are only
 * passed on as signals; saving, printing and replaying are left to whoever listens. The two free
 * functions for Latin-1 text and fixed-pitch areas serve the tournament panel as well.
 */
#include "shell/summary_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cybrawl::shell {

// Each byte becomes exactly one character, so no input is invalid. The length is passed along
// because a string_view need not end in a zero byte.
QString latin1_text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QPlainTextEdit* make_fixed_pitch_text(QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    // Long lines scroll sideways instead of wrapping, which keeps columns lined up.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(8.5);
    text->setFont(fixed);
    return text;
}

SummaryScreen::SummaryScreen(QWidget* parent) : QGroupBox("Battle Summary", parent) {
    setAutoFillBackground(true);
    text_ = make_fixed_pitch_text(this);
    QFont status_font = font();
    status_font.setPointSizeF(7.5);
    // Slots count from 1, so entry 0 of the array stays null and must not be passed to the status
    // methods. The labels start hidden until show_status reveals them.
    for (int slot = 1; slot <= kMaxUnits; ++slot) {
        status_[slot] = new QLabel(this);
        status_[slot]->setFont(status_font);
        status_[slot]->hide();
    }
    file_row_ = new QWidget(this);
    auto* row = new QHBoxLayout(file_row_);
    row->setContentsMargins(0, 0, 0, 0);
    file_box_ = new QLineEdit("summary.txt", file_row_);
    file_box_->setMinimumWidth(180);
    save_ = new QPushButton("Save to file", file_row_);
    save_->setEnabled(false);  // until there is a summary to save
    print_ = new QPushButton("Print", file_row_);
    debug_watch_ = new QPushButton("Debug Watch", file_row_);
    close_ = new QPushButton("Close", file_row_);
    save_note_ = new QLabel(file_row_);
    save_note_->setMinimumWidth(0);
    // The note's own text width is ignored and it takes the space left over in the row, so a long
    // message cannot widen the row or push the buttons away.
    save_note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    seed_ = new QLabel(file_row_);
    seed_->setObjectName("seed");
    seed_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_command_ = new QPushButton("Copy command", file_row_);
    copy_command_->setToolTip("Puts the cybrawl-cli line that plays this battle again on the clipboard");
    save_replay_ = new QPushButton("Save Replay...", file_row_);
    watch_replay_ = new QPushButton("Watch Replay", file_row_);
    row->addWidget(file_box_);
    row->addWidget(save_);
    row->addWidget(print_);
    row->addWidget(save_note_, 1);
    row->addSpacing(12);
    row->addWidget(seed_);
    row->addWidget(copy_command_);
    row->addWidget(save_replay_);
    row->addWidget(watch_replay_);
    row->addWidget(debug_watch_);
    row->addWidget(close_);
    connect(save_, &QPushButton::clicked, this, &SummaryScreen::save_requested);
    connect(print_, &QPushButton::clicked, this, &SummaryScreen::print_requested);
    connect(close_, &QPushButton::clicked, this, &SummaryScreen::close_requested);
    connect(debug_watch_, &QPushButton::clicked, this, &SummaryScreen::debug_watch_requested);
    connect(copy_command_, &QPushButton::clicked, this, &SummaryScreen::copy_command_requested);
    connect(save_replay_, &QPushButton::clicked, this, &SummaryScreen::save_replay_requested);
    connect(watch_replay_, &QPushButton::clicked, this, &SummaryScreen::watch_replay_requested);
    // These two calls set the state before any battle: no seed, no copy button and both replay
    // buttons disabled. They need the widgets made above.
    show_seed(std::nullopt);
    enable_replay(false);
    connect(file_box_, &QLineEdit::textChanged, this, &SummaryScreen::file_name_changed);
}

void SummaryScreen::set_text_geometry(const QRect& rect) {
    text_->setGeometry(rect);
    place_controls();
}

void SummaryScreen::show_summary(const std::string& text) {
    // Line ends are CR LF; the text area wants one break per line.
    QString shown = latin1_text(text);
    shown.replace("\r\n", "\n");
    // Setting the same text again would throw away the reader's scroll position and selection, so
    // only a changed text is put in.
    if (text_->toPlainText() != shown) text_->setPlainText(shown);
    // Saving nothing would replace a summary file with an empty line.
    save_->setEnabled(!text.empty());
}

// Tests whether a seed is present, not its value, so seed 0 is still shown.
void SummaryScreen::show_seed(std::optional<uint64_t> seed) {
    seed_->setText(seed ? "Seed: " + QString::number(*seed) : QString());
    seed_->setVisible(seed.has_value());
    copy_command_->setVisible(seed.has_value());
}

void SummaryScreen::enable_replay(bool kept) {
    save_replay_->setEnabled(kept);
    watch_replay_->setEnabled(kept);
}

// The slot is used as an index unchecked and must be from 1 to kMaxUnits.
void SummaryScreen::set_status(int slot, std::string_view caption) { status_[slot]->setText(latin1_text(caption)); }

void SummaryScreen::show_status(int slot, bool visible) { status_[slot]->setVisible(visible); }

void SummaryScreen::resizeEvent(QResizeEvent*) { place_controls(); }

// Under the text: the ten status labels in two rows of five, then the file box and the buttons.
void SummaryScreen::place_controls() {
    const QRect area = text_->geometry();
    constexpr int kPerRow = 5;
    const int label_width = area.width() / kPerRow;
    // The first label's height stands for all of them, since they share one font.
    const int label_height = status_[1]->sizeHint().height();
    for (int slot = 1; slot <= kMaxUnits; ++slot) {
        // Slots become a column and a row from a zero-based index: slot 7 has index 6, so column 1
        // of row 1. With an area 500 wide each column is 100 wide, and the label takes 96 of it to
        // leave a gap.
        const int index = slot - 1;
        status_[slot]->setGeometry(area.left() + (index % kPerRow) * label_width,
                                   area.bottom() + 3 + (index / kPerRow) * label_height, label_width - 4, label_height);
    }
    const int row_height = file_row_->sizeHint().height();
    const int below_labels = area.bottom() + 3 + 2 * label_height + 2;
    // The row keeps to the bottom edge of the panel with 6 pixels to spare, but in a low panel it
    // stops below the labels instead of covering them. With labels ending at 430, a height of 500
    // and a row of 30 put it at 464; a height of 450 would give 414, so 430 is used.
    file_row_->setGeometry(area.left(), qMax(below_labels, height() - row_height - 6), area.width(), row_height);
}

}  // namespace cybrawl::shell
