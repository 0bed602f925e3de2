#include "shell/summary_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cybrawl::shell {

QString latin1_text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QPlainTextEdit* make_fixed_pitch_text(QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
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
    print_ = new QPushButton("Print", file_row_);
    print_->setEnabled(false);  // printing comes with the printer support
    debug_watch_ = new QPushButton("Debug Watch", file_row_);
    close_ = new QPushButton("Close", file_row_);
    row->addWidget(file_box_);
    row->addWidget(save_);
    row->addWidget(print_);
    row->addStretch();
    row->addWidget(debug_watch_);
    row->addWidget(close_);
}

void SummaryScreen::set_text_geometry(const QRect& rect) {
    text_->setGeometry(rect);
    place_controls();
}

void SummaryScreen::show_summary(const std::string& text) {
    // Line ends are CR LF; the text area wants one break per line.
    QString shown = latin1_text(text);
    shown.replace("\r\n", "\n");
    if (text_->toPlainText() != shown) text_->setPlainText(shown);
}

void SummaryScreen::set_status(int slot, std::string_view caption) { status_[slot]->setText(latin1_text(caption)); }

void SummaryScreen::show_status(int slot, bool visible) { status_[slot]->setVisible(visible); }

void SummaryScreen::resizeEvent(QResizeEvent*) { place_controls(); }

// Under the text: a row of the ten status labels, then the file box and the buttons.
void SummaryScreen::place_controls() {
    const QRect area = text_->geometry();
    const int status_top = area.bottom() + 4;
    const int status_width = area.width() / kMaxUnits;
    for (int slot = 1; slot <= kMaxUnits; ++slot)
        status_[slot]->setGeometry(area.left() + (slot - 1) * status_width, status_top, status_width - 2,
                                   status_[slot]->sizeHint().height());
    const int row_height = file_row_->sizeHint().height();
    file_row_->setGeometry(area.left(), qMax(status_top + status_[1]->sizeHint().height() + 2, height() - row_height - 6),
                           area.width(), row_height);
}

}  // namespace cybrawl::shell
