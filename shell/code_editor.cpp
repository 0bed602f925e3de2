/*
 * Draws a plain-text code box with line numbers in a strip at its left. The editor reserves the
 * strip as a viewport margin, and a child widget laid over it hands its painting back to the
 * editor, which knows where the text blocks are. A change in the number of blocks sets the strip's
 * width again, while scrolling and edits reach the child through update_margin. The set of problem
 * lines colours both the text background and the numbers.
 */
#include "shell/code_editor.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace cybrawl::shell {

namespace {

constexpr double kCodePointSize = 8.25;
const QColor kCodeBackground(0xD4, 0xD0, 0xC8);  // light grey, black text
const QColor kMarginBackground(0xB8, 0xB4, 0xAC);
const QColor kProblemLine(0xF2, 0xC4, 0xC0);
constexpr int kMarginPadding = 6;

}  // namespace

QFont code_font() {
    const QString family = QFontDatabase::hasFamily("Courier New") ? QString("Courier New") : QString("DejaVu Sans Mono");
    QFont font(family);
    // If the chosen family is missing, this hint steers Qt's font matching towards a typewriter
    // face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(kCodePointSize);
    font.setBold(true);
    return font;
}

// Reaches the editor's private painting method as a friend. The editor is also the parent and
// deletes this widget, so the pointer stays valid for the widget's life.
class LineNumberMargin : public QWidget {
public:
    explicit LineNumberMargin(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->line_number_width(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paint_line_numbers(event); }

private:
    CodeEditor* editor_;
};

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    // Set before the margin is measured, because line_number_width uses this font's metrics.
    setFont(code_font());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kCodeBackground);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    margin_ = new LineNumberMargin(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(line_number_width(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::update_margin);
    // The signal above comes only when the count changes, so the first width is set by hand.
    setViewportMargins(line_number_width(), 0, 0, 0);
}

QString CodeEditor::font_family() const { return QFontInfo(font()).family(); }

int CodeEditor::line_number_width() const {
    int digits = QString::number(qMax(1, blockCount())).size();
    return 2 * kMarginPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void CodeEditor::mark_problem_lines(const QSet<int>& lines) {
    problem_lines_ = lines;
    QList<QTextEdit::ExtraSelection> marks;
    for (int line : lines) {
        // Blocks count from 0 and lines from 1. A line outside the text gives an invalid block and
        // is skipped.
        QTextBlock block = document()->findBlockByNumber(line - 1);
        if (!block.isValid()) continue;
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(kProblemLine);
        // The cursor selects no text, so this property is what makes the colour fill the whole
        // row.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks << mark;
    }
    setExtraSelections(marks);
    // The selections repaint only the text; the numbers need their own update to change colour.
    margin_->update();
}

void CodeEditor::go_to_line(int line) {
    QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    // The cursor moves first, since centerCursor scrolls to wherever it is. A line outside the
    // text has already returned, leaving cursor and focus alone.
    setTextCursor(QTextCursor(block));
    centerCursor();
    setFocus();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    margin_->setGeometry(area.left(), area.top(), line_number_width(), area.height());
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    // Some desktops bind redo to Ctrl+Y only; Ctrl+Shift+Z redoes here as everywhere in the game.
    if (event->key() == Qt::Key_Z && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// A scroll shifts the pixels already drawn and repaints only the uncovered part; with dy 0 just
// the changed rows are redrawn.
void CodeEditor::update_margin(const QRect& rect, int dy) {
    if (dy != 0) margin_->scroll(0, dy);
    else margin_->update(0, rect.y(), margin_->width(), rect.height());
}

void CodeEditor::paint_line_numbers(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), kMarginBackground);
    QTextBlock block = firstVisibleBlock();
    // The content offset turns document coordinates into viewport ones, so each number lines up
    // with its text even when the first line is partly scrolled away.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int line_height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int number = block.blockNumber() + 1;
        if (block.isVisible()) {
            painter.setPen(problem_lines_.contains(number) ? QColor(0xA0, 0x10, 0x10) : QColor(0x40, 0x40, 0x40));
            painter.drawText(0, top, margin_->width() - kMarginPadding, line_height, Qt::AlignRight, QString::number(number));
        }
        // Added up block by block: from top 4 with rows of 14, the numbers land at 4, 18 and 32.
        // The loop ends below the area to repaint.
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

}  // namespace cybrawl::shell
