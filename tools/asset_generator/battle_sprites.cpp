/*
 * Paints the battle's sprites in cells of 32 units and returns them with their file names.
 * Directional figures are drawn facing north and turned through the painter's transform, so the
 * drawing functions need not know the heading. Ragged shapes take their irregularity from a Noise
 * started with a fixed word. The large blast is painted as one picture and cut up afterwards, so
 * its flames run on across the tile borders.
 */
#include "battle_sprites.h"

#include "figures.h"
#include "ground.h"
#include "style.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets {

namespace {

// Indexed by heading - 1. The order has to match the clockwise quarter turns of face_heading:
// heading 2 is a turn of 90 degrees and gets "e".
const char* const kHeadingSuffix[] = {"n", "e", "s", "w"};  // headings 1..4

// A cell of grass with a north-facing figure drawn over it turned to `heading`.
template <typename Draw>
QImage on_grass(int heading, Draw draw) {
    // The ground is laid before the painter turns, so the grass keeps its orientation and only the
    // figure rotates.
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    face_heading(p, heading);
    draw(p);
    return img;
}

void draw_scan_beam(QPainter& p) {
    // The beam enters from the unit's side (bottom) and fans out ahead.
    QPainterPath cone;
    // Eight units wide where it leaves the unit, thirty at the far edge of the cell.
    cone.moveTo(12.0, 32.0);
    cone.lineTo(20.0, 32.0);
    cone.lineTo(31.0, 0.0);
    cone.lineTo(1.0, 0.0);
    cone.closeSubpath();
    QLinearGradient fade(0, 32, 0, 0);
    fade.setColorAt(0, QColor(90, 240, 255, 120));
    fade.setColorAt(1, QColor(90, 240, 255, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPath(cone);
    // Wave fronts bulging ahead.
    QPen wave(QColor(170, 252, 255, 230), 1.6);
    wave.setCapStyle(Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    const double fronts[][2] = {{25.0, 5.0}, {16.0, 8.5}, {7.0, 12.0}};  // y, half width
    for (const auto& f : fronts) {
        QPainterPath arc;
        arc.moveTo(16.0 - f[1], f[0] + 2.5);
        // A quadratic curve goes half way to its control point: the first front starts and ends at
        // y 27.5, aims at 22 and peaks at 24.75.
        arc.quadTo(16.0, f[0] - 3.0, 16.0 + f[1], f[0] + 2.5);
        p.drawPath(arc);
    }
}

void draw_scan_marker(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 240, 255, 55));
    p.drawRect(QRectF(3, 3, 26, 26));
    QPen bright(QColor(150, 250, 255), 1.8);
    bright.setCapStyle(Qt::RoundCap);
    p.setPen(bright);
    // Corner brackets.
    const double a = 4.0, b = 28.0, len = 6.0;
    p.drawPolyline(QPolygonF({{a, a + len}, {a, a}, {a + len, a}}));
    p.drawPolyline(QPolygonF({{b - len, a}, {b, a}, {b, a + len}}));
    p.drawPolyline(QPolygonF({{b, b - len}, {b, b}, {b - len, b}}));
    p.drawPolyline(QPolygonF({{a + len, b}, {a, b}, {a, b - len}}));
    // Cross in the middle.
    p.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
    p.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
}

void draw_muzzle_flash(QPainter& p, Noise& noise) {
    // Fire leaves the unit at the bottom edge and bursts upward.
    struct Layer {
        double width, length;
        QColor colour;
    };
    // Largest first, so the smaller, hotter layers stay visible on top.
    const Layer layers[] = {{13.0, 30.0, colour::flame_outer},
                            {9.0, 24.0, colour::flame_mid},
                            {4.5, 16.0, colour::flame_core}};
    p.setPen(Qt::NoPen);
    for (const Layer& layer : layers) {
        QPainterPath flame;
        flame.moveTo(16.0 - layer.width * 0.35, 32.0);
        const int teeth = 7;
        for (int i = 0; i <= teeth; ++i) {
            // At t = 0 the angle is pi, the left side; at t = 1 it is 0, the right side; the tip
            // lies between, at pi / 2.
            const double t = double(i) / teeth;  // left side to right side over the tip
            const double angle = M_PI * (1.0 - t);
            // Even points reach further than odd ones, which makes the edge jagged; the noise
            // shortens a point by up to a tenth.
            const double reach = (i % 2 == 0 ? 1.0 : 0.72) * noise.uniform(0.9, 1.0);
            // The 0.45 keeps the side points above the bottom edge. With reach 1 the outer layer's
            // first point is at x 3, y 18.5, and a point straight up would be at y 2.
            flame.lineTo(16.0 + std::cos(angle) * layer.width * reach,
                         32.0 - layer.length * (0.45 + 0.55 * std::sin(angle)) * reach);
        }
        flame.lineTo(16.0 + layer.width * 0.35, 32.0);
        flame.closeSubpath();
        p.setBrush(layer.colour);
        p.drawPath(flame);
    }
    p.setBrush(QColor(255, 230, 120));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(noise.uniform(5, 27), noise.uniform(2, 14)), 0.9, 0.9);
}

QImage explosion_cell() {
    QImage img = grass_tile();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Noise noise("explode");
    // Scorched ground under the flames.
    QRadialGradient scorch(QPointF(16, 16), 16);
    scorch.setColorAt(0, QColor(24, 18, 12, 255));
    scorch.setColorAt(0.8, QColor(24, 18, 12, 190));
    // Fully transparent at radius 16, where the circle meets the cell's edge, so the scorch blends
    // into the grass without a rim.
    scorch.setColorAt(1, QColor(24, 18, 12, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(scorch);
    p.drawEllipse(QPointF(16, 16), 16, 16);
    // Spikes go no further than the radius, which leaves 1.5 units between the fire and the cell's
    // edge.
    draw_fireball(p, QPointF(16, 16), 14.5, noise);
    return img;
}

// One blast three cells wide, cut into the nine tiles the missile impact places around the
// impact cell: 1 north-west, 2 north, 3 north-east, 4 east, 5 south-east, 6 south, 7 south-west,
// 8 west, 9 the impact cell itself.
std::vector<NamedImage> blast_tiles() {
    QImage blast = grass_field(3, 3);
    QPainter p(&blast);
    p.setRenderHint(QPainter::Antialiasing);
    Noise noise("blast");
    const QPointF centre(48, 48);
    QRadialGradient scorch(centre, 50);
    scorch.setColorAt(0, QColor(24, 18, 12, 255));
    scorch.setColorAt(0.75, QColor(24, 18, 12, 170));
    scorch.setColorAt(1, QColor(24, 18, 12, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(scorch);
    // The circle is slightly larger than the 48 units from centre to edge; the image clips the
    // rest.
    p.drawEllipse(centre, 50, 50);
    // Smoke puffs at the rim, then the fire.
    for (int i = 0; i < 10; ++i) {
        // Puffs sit 36 degrees apart, moved by up to 0.2 radians (about 11 degrees) either way.
        const double angle = 2 * M_PI * i / 10 + noise.uniform(-0.2, 0.2);
        const double r = noise.uniform(30, 38);
        p.setBrush(QColor(60, 54, 50, 170));
        // At the largest r, 38, a puff ends 45.5 from the centre, still inside the field.
        p.drawEllipse(QPointF(48 + r * std::sin(angle), 48 - r * std::cos(angle)), 7.5, 7.5);
    }
    draw_fireball(p, centre, 44, noise);
    // Drawing ends here so that the copies below are taken from a finished picture.
    p.end();

    // Column and row by file number: index 3 is {2, 1}, so explode4.bmp is the east tile, copied
    // from x 64, y 32.
    const int col_row[9][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
    std::vector<NamedImage> tiles;
    for (int i = 0; i < 9; ++i)
        tiles.push_back({QString("explode%1.bmp").arg(i + 1),
                         blast.copy(col_row[i][0] * kCell, col_row[i][1] * kCell, kCell, kCell)});
    return tiles;
}

}  // namespace

std::vector<NamedImage> battle_sprites() {
    std::vector<NamedImage> out;
    for (int heading = 1; heading <= 4; ++heading) {
        const QString dir = kHeadingSuffix[heading - 1];
        for (int frame = 0; frame < 2; ++frame) {
            // The first frame has no number: heading 1 gives mek_n.bmp and mek_n2.bmp.
            out.push_back({QString("mek_%1%2.bmp").arg(dir, frame == 0 ? "" : "2"),
                           on_grass(heading, [&](QPainter& p) {
                               // The shadow falls down-right whatever the heading.
                               p.save();
                               // Drops the heading's turn for the shadow alone; restore() must
                               // bring it back before draw_mek, or the unit would face north in
                               // every sprite.
                               p.resetTransform();
                               draw_mek_shadow(p);
                               p.restore();
                               draw_mek(p, frame);
                           })});
        }
        out.push_back({QString("scan_%1.bmp").arg(dir), on_grass(heading, draw_scan_beam)});
        // Made anew for each heading: a Noise shared by the loop would carry its sequence on, and
        // the flames would differ.
        Noise noise("fire");  // the same flame in every direction
        out.push_back({QString("fire_%1.bmp").arg(dir),
                       on_grass(heading, [&](QPainter& p) { draw_muzzle_flash(p, noise); })});
        out.push_back({QString("misile_%1.bmp").arg(dir), on_grass(heading, draw_missile)});
    }
    // The marker is symmetric about the cell's centre, so one heading is enough.
    out.push_back({"scan_x.bmp", on_grass(1, draw_scan_marker)});
    out.push_back({"explode.bmp", explosion_cell()});
    for (NamedImage& tile : blast_tiles()) out.push_back(std::move(tile));
    return out;
}

}  // namespace assets
