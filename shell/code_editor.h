// Develop mode's code box: plain text in a fixed-pitch font, with line numbers in a margin and
// the lines that have a problem marked. Ctrl+Z undoes and Ctrl+Shift+Z redoes on every desktop.
#pragma once

#include <QPlainTextEdit>
#include <QSet>

namespace cybrawl::shell {

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Lines (1-based) to mark; the previous marks go.
    void mark_problem_lines(const QSet<int>& lines);
    // Puts the cursor at the start of `line` (1-based), shows it and takes the focus.
    void go_to_line(int line);
    int line_number_width() const;
    // The font family the box ended up with ("Courier New" when installed).
    QString font_family() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LineNumberMargin;
    void paint_line_numbers(QPaintEvent* event);
    void update_margin(const QRect& rect, int dy);

    QWidget* margin_ = nullptr;
    QSet<int> problem_lines_;
};

// The fixed-pitch font of the code box: "Courier New" 8.25 bold, or the monospace font Debian
// ships (DejaVu Sans Mono) where it is absent.
QFont code_font();

}  // namespace cybrawl::shell
