/*
 * Shows a captioned box with one close button, kept in the bottom right corner as the box is
 * resized.
 */
#include "shell/placeholder_screen.h"

#include <QPushButton>

namespace cybrawl::shell {

PlaceholderScreen::PlaceholderScreen(const QString& caption, const QString& close_caption, QWidget* parent)
    : QGroupBox(caption, parent) {
    setAutoFillBackground(true);
    close_ = new QPushButton(close_caption, this);
}

void PlaceholderScreen::resizeEvent(QResizeEvent*) {
    // In a box 400 wide, a hint of 70 gives a button 100 wide at x = 284.
    const QSize button = close_->sizeHint() + QSize(30, 0);
    close_->setGeometry(width() - button.width() - 16, height() - button.height() - 12, button.width(), button.height());
}

}  // namespace cybrawl::shell
