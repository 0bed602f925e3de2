/*
 * Puts a row of controls under the battle picture and turns clicks on them into signals; no battle
 * is paused, stepped or cancelled here. The battle's state comes back through show_paused,
 * show_battle_over and show_pass, which change only captions and enabled states. The picture's
 * rectangle is set from outside with set_picture_geometry, and place_controls works out the
 * position of the controls from it.
 */
#include "shell/battle_mode_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

#include "shell/battle_picture.h"

namespace cybrawl::shell {

BattleModeScreen::BattleModeScreen(QWidget* parent) : QGroupBox("Battle Mode", parent) {
    setAutoFillBackground(true);
    picture_ = new BattlePicture(this);
    cancel_ = new QPushButton("Cancel Battle", this);
    // Keys belong to the battle picture (Space pauses, Esc cancels); Tab reaches the controls, and a
    // click leaves the keys with the picture.
    cancel_->setFocusPolicy(Qt::TabFocus);

    pause_panel_ = new QWidget(this);
    auto* pause_row = new QHBoxLayout(pause_panel_);
    pause_row->setContentsMargins(0, 0, 0, 0);
    pause_ = new QPushButton("Pause", pause_panel_);
    pause_->setObjectName("pause_button");
    step_ = new QPushButton("Step", pause_panel_);
    step_->setObjectName("step_button");
    debug_watch_ = new QPushButton("Debug Watch", pause_panel_);
    debug_watch_->setObjectName("battle_debug_watch_button");
    pass_ = new QLabel(pause_panel_);
    pass_->setObjectName("pass_label");
    // Wide enough for the passes of the longest battle, so the count never runs into "Speed:".
    pass_->setFixedWidth(pass_->fontMetrics().horizontalAdvance("Click: 0000000") + 8);
    for (QPushButton* button : {pause_, step_, debug_watch_}) {
        button->setFocusPolicy(Qt::TabFocus);
        pause_row->addWidget(button);
    }
    pause_row->addWidget(pass_);
    // These use the same methods as later updates, so the three buttons and the pass label must
    // already exist.
    show_paused(false);
    show_pass(kNoPassesYet);

    // The standard pace suits watching; a player testing a bot wants the battle faster.
    speed_panel_ = new QWidget(this);
    auto* row = new QHBoxLayout(speed_panel_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Speed:  Original", speed_panel_));
    speed_ = new QSlider(Qt::Horizontal, speed_panel_);
    speed_->setRange(0, kFastest);
    speed_->setValue(0);
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setFocusPolicy(Qt::TabFocus);
    speed_->setObjectName("speed_slider");
    row->addWidget(speed_);
    row->addWidget(new QLabel("Fastest", speed_panel_));
    // A click is only passed on as a signal. The caption stays "Pause" until show_paused(true) is
    // called.
    connect(cancel_, &QPushButton::clicked, this, &BattleModeScreen::cancel_requested);
    connect(pause_, &QPushButton::clicked, this, &BattleModeScreen::pause_requested);
    connect(step_, &QPushButton::clicked, this, &BattleModeScreen::step_requested);
    connect(debug_watch_, &QPushButton::clicked, this, &BattleModeScreen::debug_watch_requested);
    connect(speed_, &QSlider::valueChanged, this, &BattleModeScreen::speed_changed);
    connect(picture_->summary_button(), &QPushButton::clicked, this, &BattleModeScreen::summary_requested);
}

// Works out the button states from both flags, so a pause reported after the end of a battle
// cannot enable "Step" again.
void BattleModeScreen::show_paused(bool paused) {
    paused_ = paused;
    pause_->setText(paused ? "Resume" : "Pause");
    pause_->setEnabled(!over_);
    step_->setEnabled(paused && !over_);
    // Leaves over_ out on purpose of the state rule: a battle that ends while paused keeps "Debug
    // Watch" enabled, though "Pause" and "Step" go grey.
    debug_watch_->setEnabled(paused);
}

// Keeps paused_ as it was and runs show_paused again to apply the new flag. Until this is called
// with false, "Pause" and "Step" stay disabled.
void BattleModeScreen::show_battle_over(bool over) {
    over_ = over;
    show_paused(paused_);
}

void BattleModeScreen::show_tournament_progress(const QString& progress) {
    setTitle(progress.isEmpty() ? QString("Battle Mode") : "Battle Mode  -  " + progress);
}

void BattleModeScreen::show_pass(const std::string& passes) {
    pass_->setText(QString::fromLatin1(passes.data(), static_cast<qsizetype>(passes.size())));
}

// Moving the picture does not resize this screen, so no resizeEvent follows and the controls must
// be placed here.
void BattleModeScreen::set_picture_geometry(const QRect& rect) {
    picture_->setGeometry(rect);
    place_controls();
}

void BattleModeScreen::resizeEvent(QResizeEvent*) { place_controls(); }

void BattleModeScreen::place_controls() {
    const QRect picture = picture_->geometry();
    // QRect::bottom() is the last row inside the picture: with top 20 and height 400 it is 419, so
    // the controls start at 425.
    const int top = picture.bottom() + 6;
    const QSize cancel = cancel_->sizeHint() + QSize(24, 0);
    cancel_->setGeometry(picture.left(), top, cancel.width(), cancel.height());
    const QSize pause = pause_panel_->sizeHint();
    // Centred on the height of "Cancel Battle": a 24 pixel panel beside a 30 pixel button starts 3
    // pixels lower.
    pause_panel_->setGeometry(picture.left() + cancel.width() + 16, top + (cancel.height() - pause.height()) / 2,
                              pause.width(), pause.height());
    // Right-aligned under the picture; in a narrow window the slider gives up width rather than run
    // over the pass count.
    constexpr int kSliderWidth = 160;
    constexpr int kNarrowestSlider = 60;
    // Back to full width before measuring, or a slider narrowed by an earlier layout would stay
    // narrow after the window grows.
    speed_->setMinimumWidth(kSliderWidth);
    QSize speed = speed_panel_->sizeHint();
    // Reads the pause panel's new geometry, so that panel has to be placed first.
    const int room = picture.right() - (pause_panel_->geometry().right() + 16);
    if (speed.width() > room) {
        // The slider gives up just the missing width: a panel of 300 in a room of 260 gets a
        // minimum of 160 - 40 = 120. With a room of 180 the result would be 40, so the floor of 60
        // applies.
        speed_->setMinimumWidth(std::max(kNarrowestSlider, kSliderWidth - (speed.width() - room)));
        speed = speed_panel_->sizeHint();
    }
    speed_panel_->setGeometry(picture.right() - speed.width(), top + (cancel.height() - speed.height()) / 2,
                              speed.width(), speed.height());
}

}  // namespace cybrawl::shell
