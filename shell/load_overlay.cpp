/*
 * Covers the screen while a battle loads, with a title, a picture, a caption, a progress bar and a
 * Cancel button. Others drive it through its setters, and it reports a press of Cancel as
 * cancel_requested. It has no layout object: resizeEvent places each widget by hand.
 */
#include "shell/load_overlay.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace cybrawl::shell {

LoadOverlay::LoadOverlay(QWidget* parent) : QGroupBox("Battle Map Load Sequence", parent) {
    setAutoFillBackground(true);
    title_ = new QLabel("ENTERING BATTLE SIMULATOR", this);
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    note_ = new QLabel("Setting up: Please wait (drawing battle map and compiling AI code.)", this);
    note_->setAlignment(Qt::AlignCenter);
    animation_ = new QLabel(this);
    animation_->setScaledContents(true);
    animation_->setStyleSheet("background: black;");
    caption_ = new QLabel("Loading", this);
    caption_->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1540);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    cancel_ = new QPushButton("Cancel", this);
    connect(cancel_, &QPushButton::clicked, this, &LoadOverlay::cancel_requested);
}

// Values outside the bar's range are clamped, so 2000 becomes 1540 and -5 becomes 0.
void LoadOverlay::set_progress(int value) { progress_->setValue(qBound(0, value, progress_->maximum())); }

void LoadOverlay::set_caption(const QString& caption) { caption_->setText(caption); }

void LoadOverlay::show_frame(const QImage& frame) {
    // Frames are told apart by address, not by content: an image repainted in place is not shown
    // again until another frame has been. The stored pointer is only compared, not read through.
    if (frame_ == &frame) return;
    frame_ = &frame;
    if (frame.isNull()) animation_->clear();
    else animation_->setPixmap(QPixmap::fromImage(frame));
}

// Everything is centred across the screen, stacked from a third of its height down.
void LoadOverlay::resizeEvent(QResizeEvent*) {
    const int w = width();
    int y = height() / 8;
    // Places one widget and moves y below it, so the calls must run from top to bottom. In an
    // overlay 800 high y starts at 100.
    auto centre = [&](QWidget* widget, int item_width, int item_height, int gap) {
        widget->setGeometry((w - item_width) / 2, y, item_width, item_height);
        y += item_height + gap;
    };
    centre(title_, w - 40, title_->sizeHint().height(), 8);
    centre(note_, w - 40, note_->sizeHint().height(), 24);
    // The picture is a square of at most 160 pixels that shrinks when the overlay is under 640
    // high.
    const int side = qMin(160, height() / 4);
    centre(animation_, side, side, 4);
    centre(caption_, 200, caption_->sizeHint().height(), 16);
    centre(progress_, w * 2 / 3, 20, 24);
    const QSize button = cancel_->sizeHint() + QSize(30, 0);
    centre(cancel_, button.width(), button.height(), 0);
}

}  // namespace cybrawl::shell
