#include "shell/battle_mode_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "shell/battle_picture.h"

namespace cybrawl::shell {

BattleModeScreen::BattleModeScreen(QWidget* parent) : QGroupBox("Battle Mode", parent) {
    setAutoFillBackground(true);
    picture_ = new BattlePicture(this);
    cancel_ = new QPushButton("Cancel Battle", this);
    cancel_->setFocusPolicy(Qt::NoFocus);  // keys belong to the battle picture

    // Beyond the original, which ran as fast as its machine drew.
    speed_panel_ = new QWidget(this);
    auto* row = new QHBoxLayout(speed_panel_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Speed:  Original", speed_panel_));
    speed_ = new QSlider(Qt::Horizontal, speed_panel_);
    speed_->setRange(0, kFastest);
    speed_->setValue(0);
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setFocusPolicy(Qt::NoFocus);
    speed_->setMinimumWidth(160);
    row->addWidget(speed_);
    row->addWidget(new QLabel("Fastest", speed_panel_));
}

void BattleModeScreen::set_picture_geometry(const QRect& rect) {
    picture_->setGeometry(rect);
    place_controls();
}

void BattleModeScreen::resizeEvent(QResizeEvent*) { place_controls(); }

void BattleModeScreen::place_controls() {
    const QRect picture = picture_->geometry();
    const int top = picture.bottom() + 6;
    const QSize cancel = cancel_->sizeHint() + QSize(24, 0);
    cancel_->setGeometry(picture.left(), top, cancel.width(), cancel.height());
    const QSize speed = speed_panel_->sizeHint();
    speed_panel_->setGeometry(picture.right() - speed.width(), top + (cancel.height() - speed.height()) / 2,
                              speed.width(), speed.height());
}

}  // namespace cybrawl::shell
