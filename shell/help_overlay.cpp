/*
 * Shows help pages in a single viewer and places its buttons by hand, without a layout.
 * set_folder() must come before show_page(), which reads the folder at load time; a later change
 * of folder reloads nothing. The viewer's rectangle is the reference for the buttons, so both a
 * new text geometry and a resize go through place_controls().
 */
#include "shell/help_overlay.h"

#include <QPushButton>
#include <QTextBrowser>

#include "shell/help_pages.h"

namespace cybrawl::shell {

HelpOverlay::HelpOverlay(QWidget* parent) : QGroupBox("How to Play Cybrawl", parent) {
    setAutoFillBackground(true);
    viewer_ = new QTextBrowser(this);
    viewer_->setOpenLinks(false);
    how_to_play_ = new QPushButton("How to Play", this);
    language_ = new QPushButton("AI Language", this);
    print_ = new QPushButton("Print", this);
    close_ = new QPushButton("Close", this);
    connect(how_to_play_, &QPushButton::clicked, this, [this] { show_page(kPlayingHelpFile); });
    connect(language_, &QPushButton::clicked, this, [this] { show_page(kLanguageHelpFile); });
    connect(print_, &QPushButton::clicked, this, &HelpOverlay::print_requested);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
}

void HelpOverlay::show_page(const QString& name) {
    page_ = name;
    load_help_page(folder_, name, viewer_->document());
    viewer_->moveCursor(QTextCursor::Start);
}

void HelpOverlay::set_text_geometry(const QRect& rect) {
    viewer_->setGeometry(rect);
    place_controls();
}

void HelpOverlay::resizeEvent(QResizeEvent*) { place_controls(); }

// Under the viewer: the two page buttons on the left, "Print" and "Close" on the right.
void HelpOverlay::place_controls() {
    const QRect area = viewer_->geometry();
    // All four buttons share the width of "AI Language" plus 24 pixels.
    const QSize button = language_->sizeHint() + QSize(24, 0);
    const int top = area.bottom() + 8;
    how_to_play_->setGeometry(area.left(), top, button.width(), button.height());
    language_->setGeometry(area.left() + button.width() + 8, top, button.width(), button.height());
    close_->setGeometry(area.right() - button.width(), top, button.width(), button.height());
    // Print sits one button and an 8 pixel gap left of Close: with a right edge of 499 and 100
    // pixel buttons, Close starts at 399 and Print at 291.
    print_->setGeometry(area.right() - 2 * button.width() - 8, top, button.width(), button.height());
}

}  // namespace cybrawl::shell
