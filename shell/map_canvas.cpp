#include "shell/map_canvas.h"

#include <QMouseEvent>

#include <algorithm>

namespace cybrawl::shell {

MapCanvas::MapCanvas(QWidget* parent) : BattlePicture(parent) { setMouseTracking(true); }

QPointF MapCanvas::units_at(const QPointF& pixel) const {
    // The image is shown stretched over the widget, so widget pixels map straight to units.
    return {pixel.x() * scale_width() / std::max(1, width()), pixel.y() * scale_height() / std::max(1, height())};
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (on_pointer_moved) on_pointer_moved(units_at(event->position()), event->buttons());
    event->accept();
}

// A click is a left button let go over the canvas.
void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click) on_click();
    event->accept();
}

}  // namespace cybrawl::shell
