#include "map_tiles.h"

#include "ground.h"
#include "style.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets {

namespace {

// Walls are a girder 16 wide along the middle of the cell. Straight pieces reach both edges;
// a corner piece is a joint plate in the middle with arms to the two sides it joins, so
//   wall_1 joins east and south (top-left corner of a room),
//   wall_2 joins west and south (top-right),
//   wall_3 joins west and north (bottom-right),
//   wall_4 joins east and north (bottom-left),
// and a room reads  1 H H 2 / V . V / 4 H H 3.
enum Side { North = 1, East = 2, South = 4, West = 8 };
constexpr double kBandLo = 8.0, kBandHi = 24.0;

// Arms run past the cell edge so their shadows reach it; the painter clips them.
QRectF arm_rect(Side side) {
    switch (side) {
    case North: return {kBandLo, -4.0, kBandHi - kBandLo, 20.0};
    case South: return {kBandLo, 16.0, kBandHi - kBandLo, 20.0};
    case East: return {16.0, kBandLo, 20.0, kBandHi - kBandLo};
    case West: return {-4.0, kBandLo, 20.0, kBandHi - kBandLo};
    }
    return {};
}

bool is_horizontal(Side side) { return side == East || side == West; }

const QRectF kPlate(5.5, 5.5, 21.0, 21.0);

// Lit from the top left: the side of a bar nearer the light is brighter.
QLinearGradient across(const QRectF& r, bool horizontal) {
    QLinearGradient g = horizontal ? QLinearGradient(0, r.top(), 0, r.bottom())
                                   : QLinearGradient(r.left(), 0, r.right(), 0);
    g.setColorAt(0, colour::steel_light);
    g.setColorAt(0.45, QColor(140, 150, 164));
    g.setColorAt(1, QColor(78, 86, 100));
    return g;
}

void draw_plain_arm(QPainter& p, Side side) {
    const QRectF r = arm_rect(side);
    const bool h = is_horizontal(side);
    p.setPen(Qt::NoPen);
    p.setBrush(across(r, h));
    p.drawRect(r);
    // Long edges outlined, ends left open so neighbouring pieces join without a seam.
    p.setPen(QPen(colour::outline, 1.4));
    if (h) {
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
        p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
    } else {
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        p.drawLine(QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()));
    }
    // A groove down the middle.
    p.setPen(QPen(QColor(58, 64, 76), 1.2));
    if (h) p.drawLine(QPointF(r.left(), 16.0), QPointF(r.right(), 16.0));
    else p.drawLine(QPointF(16.0, r.top()), QPointF(16.0, r.bottom()));
    // Rivets at fixed cell positions, so a run of wall repeats evenly.
    for (double along : {4.0, 28.0}) {
        for (double off : {11.5, 20.5}) {
            const QPointF c = h ? QPointF(along, off) : QPointF(off, along);
            if (!r.contains(c)) continue;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 46, 56));
            p.drawEllipse(c, 1.3, 1.3);
            p.setBrush(QColor(220, 226, 234));
            p.drawEllipse(c - QPointF(0.4, 0.4), 0.5, 0.5);
        }
    }
}

void draw_joint_plate(QPainter& p) {
    QLinearGradient g(kPlate.topLeft(), kPlate.bottomRight());
    g.setColorAt(0, QColor(196, 206, 220));
    g.setColorAt(1, QColor(70, 78, 92));
    p.setPen(QPen(colour::outline, 1.4));
    p.setBrush(g);
    p.drawRoundedRect(kPlate, 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kPlate.adjusted(2, 2, -2, -2), 2, 2);
    p.setPen(QPen(colour::outline, 1.0));
    p.setBrush(QColor(92, 102, 118));
    p.drawEllipse(QPointF(16, 16), 3.6, 3.6);
    p.setPen(QPen(QColor(30, 34, 42), 1.1));
    p.drawLine(QPointF(13.8, 16), QPointF(18.2, 16));
}

void drop_shadow(QPainter& p, const QPainterPath& shape) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 100));
    p.drawPath(shape.translated(3.0, 3.0));
}

QImage plain_wall(int sides) {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool straight = sides == (East | West) || sides == (North | South);
    QPainterPath shape;
    for (Side s : {North, East, South, West})
        if (sides & s) shape.addRect(arm_rect(s));
    if (!straight) shape.addRoundedRect(kPlate, 3, 3);
    drop_shadow(p, shape.simplified());
    for (Side s : {North, East, South, West})
        if (sides & s) draw_plain_arm(p, s);
    if (!straight) draw_joint_plate(p);
    return img;
}

// The variant wall: an open truss of two rails and zig-zag braces, grass showing through.
QImage truss_wall(bool horizontal) {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath truss;
    truss.addRect(QRectF(-4, kBandLo, 40, 3.6));
    truss.addRect(QRectF(-4, kBandHi - 3.6, 40, 3.6));
    // Braces every 16 units along, so a run of cells continues the zig-zag.
    for (double x = -16.0; x <= 32.0; x += 16.0) {
        QPainterPath up;
        up.moveTo(x, kBandHi - 3.0);
        up.lineTo(x + 2.8, kBandHi - 3.0);
        up.lineTo(x + 10.8, kBandLo + 3.0);
        up.lineTo(x + 8.0, kBandLo + 3.0);
        up.closeSubpath();
        truss.addPath(up);
        truss.addPath(up * QTransform(-1, 0, 0, 1, 2 * x + 18.8, 0));  // and back down
    }
    // The vertical piece turns a quarter to the left, so its lit rail stays on the light's side.
    QTransform turn;
    if (!horizontal) turn.translate(16, 16).rotate(-90).translate(-16, -16);
    truss = turn.map(truss.simplified());
    drop_shadow(p, truss);
    const QRectF band = turn.mapRect(QRectF(0, kBandLo, 32, kBandHi - kBandLo));
    p.setPen(QPen(colour::outline, 1.2));
    p.setBrush(across(band, horizontal));
    p.drawPath(truss);
    return img;
}

QImage tree() {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Noise noise("tree");
    QPainterPath canopy;
    canopy.addEllipse(QPointF(16, 15.5), 10.5, 10.5);
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * M_PI * i / 8 + noise.uniform(-0.15, 0.15);
        canopy.addEllipse(QPointF(16 + 8.0 * std::sin(a), 15.5 - 8.0 * std::cos(a)), 6.0, 6.0);
    }
    canopy = canopy.simplified();
    drop_shadow(p, canopy);
    QRadialGradient leaf(QPointF(12, 11), 19);
    leaf.setColorAt(0, QColor(112, 184, 72));
    leaf.setColorAt(0.55, QColor(58, 128, 44));
    leaf.setColorAt(1, QColor(24, 72, 26));
    p.setPen(QPen(QColor(8, 28, 10), 1.3));
    p.setBrush(leaf);
    p.drawPath(canopy);
    // Clumps of leaves catching the light.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const QPointF c(noise.uniform(8, 24), noise.uniform(7, 23));
        const bool lit = c.x() + c.y() < 30;
        p.setBrush(lit ? QColor(140, 204, 90, 150) : QColor(16, 60, 20, 130));
        p.drawEllipse(c, 2.6, 2.6);
    }
    return img;
}

QImage brick() {
    QImage img(kCell, kCell, QImage::Format_RGB32);
    img.fill(QColor(52, 36, 30));  // mortar
    QPainter p(&img);
    Noise noise("brick");
    // Four courses of two bricks, every other course shifted half a brick: the tile repeats
    // seamlessly, so a brick cut by the cell edge gets its own colour back on the other side.
    for (int row = 0; row < 4; ++row) {
        const double shift = (row % 2) * 8.0;
        for (int j = 0; j < 2; ++j) {
            const int v = noise.below(26) - 13;
            const QColor face(146 + v, 62 + v / 2, 42 + v / 3);
            for (double x0 : {shift + 16.0 * j - 32.0, shift + 16.0 * j}) {
                const QRectF b(x0 + 1.0, row * 8.0 + 1.0, 15.0, 7.0);
                p.fillRect(b, face);
                p.fillRect(QRectF(b.left(), b.top(), b.width(), 1.0), face.lighter(128));
                p.fillRect(QRectF(b.left(), b.bottom() - 1.0, b.width(), 1.0), face.darker(140));
            }
        }
    }
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRectF(noise.below(32), noise.below(32), 1, 1), QColor(0, 0, 0, 40));
    return img;
}

QImage flag() {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cloth;
    cloth.moveTo(10.5, 4.5);
    cloth.cubicTo(16, 2.0, 21, 7.0, 27.5, 4.5);
    cloth.lineTo(27.5, 16.5);
    cloth.cubicTo(21, 19.0, 16, 14.0, 10.5, 16.5);
    cloth.closeSubpath();
    QPainterPath shape = cloth;
    shape.addRect(QRectF(8.4, 3.5, 2.2, 25));
    drop_shadow(p, shape.simplified());
    // Pole and foot.
    p.setPen(QPen(colour::outline, 1.0));
    p.setBrush(QColor(60, 64, 72));
    p.drawEllipse(QPointF(9.5, 28), 4.0, 2.2);
    p.setBrush(QColor(226, 230, 236));
    p.drawRect(QRectF(8.4, 3.5, 2.2, 25));
    QLinearGradient bright(10, 4, 28, 17);
    bright.setColorAt(0, QColor(255, 236, 60));
    bright.setColorAt(1, QColor(255, 176, 0));
    p.setPen(QPen(QColor(70, 40, 0), 1.1));
    p.setBrush(bright);
    p.drawPath(cloth);
    // Red chevron on the cloth.
    p.setPen(QPen(QColor(220, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{14.5, 6.5}, {20.5, 10.5}, {14.5, 14.5}}));
    p.setPen(QPen(colour::outline, 0.8));
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(9.5, 3.2), 1.8, 1.8);
    return img;
}

QImage mine() {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    QPainterPath body;
    body.addEllipse(c, 11.5, 11.5);
    drop_shadow(p, body);
    // Yellow and black hazard ring.
    p.setPen(Qt::NoPen);
    const QRectF ring(c.x() - 11.5, c.y() - 11.5, 23, 23);
    for (int i = 0; i < 8; ++i) {
        p.setBrush(i % 2 == 0 ? QColor(255, 204, 0) : QColor(20, 20, 20));
        p.drawPie(ring, i * 45 * 16 + 22 * 16, 45 * 16);
    }
    p.setPen(QPen(colour::outline, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11.5, 11.5);
    QRadialGradient shell(QPointF(13.5, 13.5), 10);
    shell.setColorAt(0, QColor(110, 114, 122));
    shell.setColorAt(1, QColor(28, 30, 34));
    p.setBrush(shell);
    p.drawEllipse(c, 7.5, 7.5);
    // The live trigger.
    QRadialGradient glow(c, 6);
    glow.setColorAt(0, QColor(255, 90, 70));
    glow.setColorAt(0.5, QColor(230, 20, 10));
    glow.setColorAt(1, QColor(230, 20, 10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 6, 6);
    p.setBrush(QColor(255, 220, 210));
    p.drawEllipse(c - QPointF(0.8, 0.8), 1.1, 1.1);
    return img;
}

QImage start_pad() {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 8 + M_PI / 4 * i;
        octagon << QPointF(16 + 14.5 * std::cos(a), 16 + 14.5 * std::sin(a));
    }
    QPainterPath plate;
    plate.addPolygon(octagon);
    plate.closeSubpath();
    drop_shadow(p, plate);
    QLinearGradient g(2, 2, 30, 30);
    g.setColorAt(0, QColor(120, 130, 146));
    g.setColorAt(1, QColor(44, 50, 60));
    p.setPen(QPen(colour::outline, 1.3));
    p.setBrush(g);
    p.drawPath(plate);
    p.setPen(QPen(QColor(236, 240, 244), 1.6));
    p.setBrush(QColor(36, 42, 52));
    p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
    // Amber arrows pointing in to the pad's centre.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 180, 20));
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(90 * i);
        p.drawPolygon(QPolygonF({{-3.2, -13.0}, {3.2, -13.0}, {0, -9.6}}));
        p.restore();
    }
    p.setBrush(QColor(255, 180, 20));
    p.drawEllipse(QPointF(16, 16), 2.2, 2.2);
    return img;
}

}  // namespace

std::vector<NamedImage> map_tiles() {
    return {
        {"grass.bmp", grass_tile()},
        {"wall_h.bmp", plain_wall(East | West)},
        {"wall_v.bmp", plain_wall(North | South)},
        {"wall_1.bmp", plain_wall(East | South)},
        {"wall_2.bmp", plain_wall(West | South)},
        {"wall_3.bmp", plain_wall(West | North)},
        {"wall_4.bmp", plain_wall(East | North)},
        {"wall_h2.bmp", truss_wall(true)},
        {"wall_v2.bmp", truss_wall(false)},
        {"tree.bmp", tree()},
        {"brick.bmp", brick()},
        {"flag.bmp", flag()},
        {"mine.bmp", mine()},
        {"start.bmp", start_pad()},
    };
}

}  // namespace assets
