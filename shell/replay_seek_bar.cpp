/*
 * Paints marker ticks over a standard horizontal slider and makes a left click beside the handle
 * jump to the value under the pointer. Painting turns a value into a pixel and pressing turns a
 * pixel into a value; both leave out the handle's width, so a tick stands where the handle's
 * middle comes to rest.
 */
#include "shell/replay_seek_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace cybrawl::shell {

namespace {

const QColor kDeathColour(200, 30, 30);
const QColor kMissileHitColour(230, 150, 20);

}  // namespace

ReplaySeekBar::ReplaySeekBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setObjectName("seek_bar");
    setMinimumHeight(26);
    setPageStep(10);
}

void ReplaySeekBar::set_markers(std::vector<SeekMarker> markers) {
    markers_ = std::move(markers);
    update();
}

// Where the handle's middle stands at `value`.
int ReplaySeekBar::x_of(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's middle cannot reach the outer edges. In a bar 300 pixels wide with a 20 pixel
    // handle the span is 280, so value 50 of 0 to 100 stands at 10 + 140 = 150.
    const int span = width() - handle.width();
    return handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
}

void ReplaySeekBar::paintEvent(QPaintEvent* event) {
    // The slider paints first so that the ticks end up on top of it.
    QSlider::paintEvent(event);
    QPainter painter(this);
    for (const SeekMarker& marker : markers_) {
        const int x = x_of(marker.pass_index);
        const bool death = marker.mark == SeekMark::Death;
        painter.fillRect(QRect(x - 1, 0, 3, death ? 8 : 5), death ? kDeathColour : kMissileHitColour);
    }
}

// A click on the groove goes straight to that pass, not a page towards it.
void ReplaySeekBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // A press on the handle itself is left to QSlider, which starts the drag.
        if (!handle.contains(event->position().toPoint())) {
            const int span = width() - handle.width();
            const int x = static_cast<int>(event->position().x()) - handle.width() / 2;
            // Positions before the start or past the end of the span give the minimum or maximum,
            // so clicks at the very edges still work.
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
            event->accept();
            return;
        }
    }
    QSlider::mousePressEvent(event);
}

}  // namespace cybrawl::shell
