/*
 * Draws the unit, its shadow, the missile and the fireball as vector shapes on the caller's
 * painter. The unit and the missile point north, towards y 0, in a 32-unit cell; for another
 * direction the caller turns the painter first. Shapes go down from back to front, so the order of
 * the steps decides what covers what. The unit, missile and fireball restore the painter's state
 * afterwards, while the shadow leaves its pen and brush set and the turning functions leave their
 * transform in place.
 */
#include "figures.h"

#include "style.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets {

namespace {

QPen outline_pen(double width = 1.2) {
    QPen pen(colour::outline, width);
    // Round joins keep sharp corners, such as those of the hull, from sticking out in points.
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void draw_foot(QPainter& p, double x, double y) {
    // The gradient starts at the foot's own x, so both feet are lit from the left alike.
    QLinearGradient shade(x, 0, x + 6, 0);
    shade.setColorAt(0, QColor(104, 110, 122));
    shade.setColorAt(1, QColor(46, 50, 60));
    p.setPen(outline_pen());
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(x, y, 6, 11), 1.6, 1.6);
    // Tread bars read as feet rather than blocks.
    p.setPen(QPen(QColor(26, 30, 38), 0.9));
    // Gives three bars, at y + 2.5, y + 5 and y + 7.5; the limit shuts out a fourth near the
    // rounded end.
    for (double ty = y + 2.5; ty < y + 10; ty += 2.5) p.drawLine(QPointF(x + 1.2, ty), QPointF(x + 4.8, ty));
}

}  // namespace

// Qt applies the last call to a point first: the centre moves to the origin, the turn happens
// there, and the centre moves back. At 90 degrees the north point (16, 0) becomes (0, -16), then
// (16, 0), then (32, 16), the east edge.
void turn_about_centre(QPainter& p, double degrees) {
    p.translate(kCell / 2.0, kCell / 2.0);
    p.rotate(degrees);
    p.translate(-kCell / 2.0, -kCell / 2.0);
}

void face_heading(QPainter& p, int heading) { turn_about_centre(p, 90.0 * (heading - 1)); }

// Lies 1.5 right and 2.5 down of the centre in the painter's current axes, so a caller that wants
// it to fall the same way at every heading must undo the turn first.
void draw_mek_shadow(QPainter& p) {
    QRadialGradient shadow(QPointF(17.5, 18.5), 14);
    shadow.setColorAt(0, QColor(0, 0, 0, 110));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(17.5, 18.5), 14, 14);
}

void draw_mek(QPainter& p, int walk_frame) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Frame 0 puts the left foot at y 8 and the right at 14; another frame swaps them, so
    // alternating two frames looks like walking.
    const double stride = walk_frame == 0 ? 3.0 : -3.0;
    draw_foot(p, 3.0, 11.0 - stride);
    draw_foot(p, 23.0, 11.0 + stride);

    // Gun barrel first, so the hull's outline caps its root.
    p.setPen(outline_pen());
    QLinearGradient metal(14.2, 0, 17.8, 0);
    metal.setColorAt(0, QColor(236, 240, 244));
    metal.setColorAt(1, QColor(150, 158, 170));
    p.setBrush(metal);
    p.drawRect(QRectF(14.2, 1.4, 3.6, 9.8));
    p.setBrush(QColor(40, 44, 52));
    p.drawRect(QRectF(13.6, 0.8, 4.8, 2.6));

    // Hull: round at the back, a wedge at the front, so even the bare shape points the way.
    QPainterPath hull;
    hull.moveTo(8.0, 14.5);
    hull.lineTo(12.5, 7.5);
    hull.lineTo(19.5, 7.5);
    hull.lineTo(24.0, 14.5);
    hull.lineTo(24.0, 21.0);
    // The curve goes three quarters of the way to its control points, so the back of the hull ends
    // at y 21 + 0.75 * 6.5, about 25.9.
    hull.cubicTo(24.0, 27.5, 8.0, 27.5, 8.0, 21.0);
    hull.closeSubpath();
    QLinearGradient body(8, 8, 24, 26);
    body.setColorAt(0, colour::steel_light);
    body.setColorAt(0.55, colour::steel);
    body.setColorAt(1, colour::steel_dark);
    p.setPen(outline_pen(1.3));
    p.setBrush(body);
    p.drawPath(hull);

    // Visor across the front.
    QPainterPath visor;
    visor.moveTo(10.8, 13.6);
    visor.lineTo(13.4, 9.3);
    visor.lineTo(18.6, 9.3);
    visor.lineTo(21.2, 13.6);
    visor.closeSubpath();
    p.setPen(QPen(QColor(90, 56, 0), 0.8));
    p.setBrush(colour::visor);
    p.drawPath(visor);

    // Engine deck at the back: two dark vents.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 36, 46));
    p.drawRoundedRect(QRectF(11.5, 19.0, 3.2, 4.6), 0.8, 0.8);
    p.drawRoundedRect(QRectF(17.3, 19.0, 3.2, 4.6), 0.8, 0.8);
    p.restore();
}

void draw_missile(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Exhaust behind the missile.
    QPainterPath flame;
    flame.moveTo(12.8, 20.5);
    // The control point lies below the cell, but the curve goes half way to it and turns at y
    // 28.25.
    flame.quadTo(16.0, 36.0, 19.2, 20.5);
    flame.closeSubpath();
    QLinearGradient heat(0, 21, 0, 31);
    heat.setColorAt(0, colour::flame_core);
    heat.setColorAt(0.4, colour::flame_mid);
    heat.setColorAt(0.75, colour::flame_outer);
    heat.setColorAt(1, QColor(232, 84, 24, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(heat);
    p.drawPath(flame);

    // Fins.
    QPainterPath fins;
    fins.moveTo(11.5, 22.0);
    fins.lineTo(14.2, 16.5);
    fins.lineTo(17.8, 16.5);
    fins.lineTo(20.5, 22.0);
    fins.closeSubpath();
    // This pen stays set for the body too, where just the brush changes.
    p.setPen(QPen(colour::outline, 0.9));
    p.setBrush(QColor(210, 40, 34));
    p.drawPath(fins);

    // Body and nose.
    QPainterPath body;
    body.moveTo(16.0, 3.5);
    body.quadTo(18.4, 6.5, 18.4, 9.5);
    body.lineTo(18.4, 21.5);
    body.lineTo(13.6, 21.5);
    body.lineTo(13.6, 9.5);
    body.quadTo(13.6, 6.5, 16.0, 3.5);
    QLinearGradient metal(13.6, 0, 18.4, 0);
    metal.setColorAt(0, Qt::white);
    metal.setColorAt(1, QColor(170, 176, 188));
    p.setBrush(metal);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 34));
    // Narrower than the body by 0.3 on either side, which leaves most of the outline uncovered.
    p.drawRect(QRectF(13.9, 8.6, 4.2, 1.6));
    p.restore();
}

void draw_fireball(QPainter& p, QPointF centre, double radius, Noise& noise) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Three ragged layers, each a star of uneven spikes: red edge, orange body, yellow heart.
    struct Layer {
        double reach;
        QColor colour;
    };
    // Largest first, since a later layer paints over the middle of the one before.
    const Layer layers[] = {{1.0, QColor(176, 40, 18)},
                            {0.78, colour::flame_outer},
                            {0.58, colour::flame_mid},
                            {0.36, colour::flame_core}};
    for (const Layer& layer : layers) {
        const int spikes = 14;
        QPainterPath star;
        for (int i = 0; i < spikes * 2; ++i) {
            // Points are pi / 14 apart, about 0.224, and two neighbours can close in by 0.16 at
            // most, so they keep their order and the outline does not cross itself.
            const double angle = M_PI * i / spikes + noise.uniform(-0.08, 0.08);
            // Even points are spikes and odd ones notches, from ranges that do not overlap. With
            // radius 44 the outer layer's spikes reach 37.4 to 44 and its notches 24.2 to about
            // 31.7.
            const double r = radius * layer.reach * (i % 2 == 0 ? noise.uniform(0.85, 1.0) : noise.uniform(0.55, 0.72));
            // Angle 0 points up and grows clockwise, because y runs downward.
            const QPointF pt(centre.x() + r * std::sin(angle), centre.y() - r * std::cos(angle));
            if (i == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(layer.colour);
        p.drawPath(star);
    }
    QRadialGradient glow(centre, radius * 0.28);
    glow.setColorAt(0, QColor(255, 255, 240));
    glow.setColorAt(1, QColor(255, 255, 200, 0));
    // The pen is still off from the loop, so the glow fades out without a line around it.
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 0.28, radius * 0.28);
    p.restore();
}

}  // namespace assets
