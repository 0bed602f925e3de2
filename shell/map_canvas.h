// The map editor's canvas: a battle picture (same size, same cell geometry) that also reports the
// pointer in picture units and left-button clicks.
#pragma once

#include <QPointF>

#include <functional>

#include "shell/battle_picture.h"

namespace cybrawl::shell {

class MapCanvas : public BattlePicture {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // The position `pixel` of the widget in picture units.
    QPointF units_at(const QPointF& pixel) const;

    std::function<void(const QPointF& units, Qt::MouseButtons buttons)> on_pointer_moved;
    std::function<void()> on_click;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace cybrawl::shell
