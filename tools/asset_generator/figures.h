#pragma once
// Vector figures drawn in one cell's coordinates (0..kCell), facing north. Sprites, the load
// animation and the title picture all draw them, scaled and turned by the painter's transform.
#include <QPainter>
#include <QPointF>

namespace assets {

class Noise;

// Turns the painter about the cell's centre so a north-facing figure faces the heading
// (1 north, 2 east, 3 south, 4 west).
void face_heading(QPainter& p, int heading);
void turn_about_centre(QPainter& p, double degrees);

// The battle unit seen from above. walk_frame 0 or 1 swaps which foot is forward.
void draw_mek(QPainter& p, int walk_frame);
// A soft dark shadow under the unit, drawn before it.
void draw_mek_shadow(QPainter& p);

void draw_missile(QPainter& p);

// A ragged ball of fire about `centre`; `radius` is its outer reach.
void draw_fireball(QPainter& p, QPointF centre, double radius, Noise& noise);

}  // namespace assets
