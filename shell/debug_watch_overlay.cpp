/*
 * Shows a battle's debug trace as fixed-pitch text, with "Print" and "Cancel" below it. Printing
 * is passed on as a signal, while "Cancel" only hides the box and leaves its text in place. The
 * buttons take their position from the text box, so they are placed again whenever its geometry is
 * set.
 */
#include "shell/debug_watch_overlay.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "shell/summary_screen.h"

namespace cybrawl::shell {

DebugWatchOverlay::DebugWatchOverlay(QWidget* parent) : QGroupBox("Debug Watch", parent) {
    setAutoFillBackground(true);
    text_ = make_fixed_pitch_text(this);
    print_ = new QPushButton("Print", this);
    cancel_ = new QPushButton("Cancel", this);
    connect(print_, &QPushButton::clicked, this, &DebugWatchOverlay::print_requested);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

void DebugWatchOverlay::set_text_geometry(const QRect& rect) {
    text_->setGeometry(rect);
    place_controls();
}

void DebugWatchOverlay::show_trace(const std::string& trace, const QString& watched_unit) {
    QString shown = latin1_text(trace);
    shown.replace("\r\n", "\n");
    text_->setPlainText(shown);
    // A blank unit gets a general wording; " 3 " becomes "unit 3".
    const QString unit = watched_unit.trimmed().isEmpty() ? QString("the watched unit") : "unit " + watched_unit.trimmed();
    // Qt shows the placeholder only while the text is empty, so it can be set for every trace.
    text_->setPlaceholderText(
        "Nothing was traced. The Debug Watch shows what " + unit +
        " (\"Debug Display On for Unit # >\" on the setup screen) does, once its program has a line "
        "\"debug on\". Add that line to the program, save it and play the battle again.");
}

void DebugWatchOverlay::resizeEvent(QResizeEvent*) { place_controls(); }

void DebugWatchOverlay::place_controls() {
    const QRect area = text_->geometry();
    const QSize button = cancel_->sizeHint() + QSize(30, 0);
    const int top = area.bottom() + 8;
    // Both buttons share one width. With the right edge at 500 and a width of 100, "Cancel" starts
    // at 400 and "Print" at 292, 8 pixels apart.
    cancel_->setGeometry(area.right() - button.width(), top, button.width(), button.height());
    print_->setGeometry(area.right() - 2 * button.width() - 8, top, button.width(), button.height());
}

}  // namespace cybrawl::shell
