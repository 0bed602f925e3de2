/*
 * Paints the title picture and the plated background at fixed pixel sizes and returns both under
 * their file names. The title is layered back to front on one painter: sky, floor, lettering, then
 * the duel, so later steps cover earlier ones. Its sky and duel draw from the same Noise in turn,
 * so taking more or fewer numbers for the stars also changes the fireball and smoke. Helpers leave
 * their pen and brush behind, and each one sets its own before drawing.
 */
#include "screen_pictures.h"

#include "figures.h"
#include "style.h"

#include <QFont>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets {

namespace {

// Sky, floor, grid and glow are all placed from kHorizon, but the duel uses fixed coordinates and
// does not follow if it moves.
constexpr int kTitleW = 640, kTitleH = 400, kHorizon = 236;

void draw_sky(QPainter& p, Noise& noise) {
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0, QColor(4, 6, 14));
    sky.setColorAt(1, QColor(20, 30, 52));
    p.fillRect(QRectF(0, 0, kTitleW, kHorizon), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const QPointF at(noise.uniform(0, kTitleW), noise.uniform(0, kHorizon - 10));
        const int light = int(noise.uniform(70, 230));
        p.setBrush(QColor(light, light, std::min(255, light + 20)));
        p.drawEllipse(at, 0.7, 0.7);
    }
}

void draw_arena_floor(QPainter& p) {
    QLinearGradient floor(0, kHorizon, 0, kTitleH);
    floor.setColorAt(0, QColor(12, 22, 34));
    floor.setColorAt(1, QColor(6, 10, 16));
    p.fillRect(QRectF(0, kHorizon, kTitleW, kTitleH - kHorizon), floor);
    // Perspective grid towards a vanishing point on the horizon.
    const QPointF vanish(kTitleW / 2.0, kHorizon - 60);
    // The grid lines start at the vanishing point, 60 pixels above the horizon, so without this
    // clip they would run across the sky.
    p.setClipRect(QRectF(0, kHorizon, kTitleW, kTitleH - kHorizon));
    for (int i = -16; i <= 16; ++i) {
        const double x_bottom = kTitleW / 2.0 + i * 70.0;
        p.setPen(QPen(QColor(90, 240, 255, 70), 1.0));
        p.drawLine(vanish, QPointF(x_bottom, kTitleH + 40));
    }
    for (int k = 1; k < 12; ++k) {
        // Squaring k widens the gaps towards the viewer: rows fall at 239, 248, 263 and so on to
        // 383 for k = 7, and k = 8 gives 428, below the picture, which ends the loop.
        const double y = kHorizon + 3.0 * k * k;
        if (y > kTitleH) break;
        p.setPen(QPen(QColor(90, 240, 255, std::min(110, 20 + 9 * k)), 1.0));
        p.drawLine(QPointF(0, y), QPointF(kTitleW, y));
    }
    // The glow begins 14 pixels above the horizon and the lettering lies higher still, so the
    // floor's clip has to go first.
    p.setClipping(false);
    // Glow along the horizon.
    QLinearGradient glow(0, kHorizon - 14, 0, kHorizon + 14);
    glow.setColorAt(0, QColor(90, 240, 255, 0));
    glow.setColorAt(0.5, QColor(90, 240, 255, 110));
    glow.setColorAt(1, QColor(90, 240, 255, 0));
    p.fillRect(QRectF(0, kHorizon - 14, kTitleW, 28), glow);
}

void draw_title_text(QPainter& p) {
    QFont big("DejaVu Sans");
    big.setBold(true);
    big.setPixelSize(104);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QPainterPath word;
    // Taking the word as an outline path lets the same shape be stroked for the glow and filled
    // with a gradient.
    word.addText(0, 0, big, "CYBRAWL");
    const QRectF box = word.boundingRect();
    // Centres the measured outline on (320, 118), whatever size the font gives it.
    word.translate(kTitleW / 2.0 - box.center().x(), 118 - box.bottom() + box.height() / 2.0);
    p.setBrush(Qt::NoBrush);
    // The strokes overlap, so the glow is strongest by the letters: three layers within 4 pixels
    // of the outline, two out to 7 and one out to 11.
    for (int width : {22, 14, 8}) {
        QPen glow(QColor(60, 200, 255, 34), width);
        glow.setJoinStyle(Qt::RoundJoin);
        p.setPen(glow);
        p.drawPath(word);
    }
    const QRectF r = word.boundingRect();
    QLinearGradient metal(0, r.top(), 0, r.bottom());
    metal.setColorAt(0, QColor(240, 252, 255));
    // The two close stops make a hard break at mid-height, like a reflection in polished metal.
    metal.setColorAt(0.48, QColor(140, 220, 250));
    metal.setColorAt(0.52, QColor(70, 150, 200));
    metal.setColorAt(1, QColor(30, 80, 130));
    QPen edge(QColor(6, 14, 26), 2.5);
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(metal);
    p.drawPath(word);

    QFont small("DejaVu Sans");
    small.setBold(true);
    small.setPixelSize(17);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(small);
    p.setPen(colour::visor);
    p.drawText(QRectF(0, r.bottom() + 12, kTitleW, 26), Qt::AlignHCenter | Qt::AlignTop,
               "WRITE THE CODE.  WIN THE BRAWL.");
}

// A figure drawn in cell units, centred on `at` and `size` pixels wide.
template <typename Draw>
void place(QPainter& p, QPointF at, double size, int heading, Draw draw) {
    p.save();
    // Transforms reach the figure in reverse order: it is turned in cell units, then scaled, then
    // moved. A size of 64 at (348, 318) puts the cell's corner at (316, 286).
    p.translate(at - QPointF(size / 2, size / 2));
    p.scale(size / kCell, size / kCell);
    face_heading(p, heading);
    draw(p);
    p.restore();
}

void draw_duel(QPainter& p, Noise& noise) {
    // A blast already burning in the back of the arena.
    p.save();
    p.translate(470, 252);
    // Flattens the blast to about 19 pixels of reach vertically against 34 sideways; drawing it
    // about the origin keeps the squash from shifting it.
    p.scale(1.0, 0.55);
    draw_fireball(p, QPointF(0, 0), 34, noise);
    p.restore();

    // Smoke trail, then the missile between the two units.
    p.setPen(Qt::NoPen);
    // Puffs grow from radius 4 to 8 and from alpha 26 to 98 as x goes from 236 to 316, which is
    // the left edge of the missile's box.
    for (int i = 0; i < 9; ++i) {
        const double x = 236 + i * 10.0;
        p.setBrush(QColor(150, 160, 175, 26 + i * 9));
        p.drawEllipse(QPointF(x, 318 + noise.uniform(-2, 2)), 4 + i * 0.5, 4 + i * 0.5);
    }
    place(p, {348, 318}, 64, 2, draw_missile);

    for (const auto& [x, heading] : {std::pair{160.0, 2}, std::pair{480.0, 4}}) {
        p.save();
        // The shadow gets the same 120-pixel box as place() would give but no turn, so it lies the
        // same way under both units.
        p.translate(x - 60, 318 - 60);
        p.scale(120.0 / kCell, 120.0 / kCell);
        draw_mek_shadow(p);
        p.restore();
        place(p, {x, 318}, 120, heading, [&](QPainter& q) { draw_mek(q, heading == 2 ? 0 : 1); });
    }
}

QImage title_picture() {
    QImage img(kTitleW, kTitleH, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Noise noise("title");
    draw_sky(p, noise);
    draw_arena_floor(p);
    draw_title_text(p);
    draw_duel(p, noise);
    return img;
}

// Dark riveted plating: quiet enough to sit behind every screen's controls.
QImage background_picture() {
    constexpr int w = 800, h = 600, panel = 100;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(22, 26, 32));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Noise noise("background");
    for (int y = 0; y < h; y += panel) {
        for (int x = 0; x < w; x += panel) {
            const int v = noise.below(9) - 4;
            const QRectF r(x, y, panel, panel);
            // The one-pixel inset leaves the base fill showing as a seam between panels.
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(24 + v, 28 + v, 35 + v));
            // Light top and left edges against dark bottom and right ones make each panel look
            // raised; the half-pixel offsets keep antialiased lines one pixel wide.
            p.setPen(QPen(QColor(255, 255, 255, 16), 1.0));
            p.drawLine(QPointF(x + 1.5, y + 1.5), QPointF(x + panel - 1.5, y + 1.5));
            p.drawLine(QPointF(x + 1.5, y + 1.5), QPointF(x + 1.5, y + panel - 1.5));
            p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
            p.drawLine(QPointF(x + 0.5, y + panel - 0.5), QPointF(x + panel - 0.5, y + panel - 0.5));
            p.drawLine(QPointF(x + panel - 0.5, y + 0.5), QPointF(x + panel - 0.5, y + panel - 0.5));
            p.setPen(Qt::NoPen);
            for (const QPointF& c : {QPointF(x + 7, y + 7), QPointF(x + panel - 7, y + 7),
                                     QPointF(x + 7, y + panel - 7), QPointF(x + panel - 7, y + panel - 7)}) {
                p.setBrush(QColor(10, 12, 16));
                p.drawEllipse(c, 2.0, 2.0);
                p.setBrush(QColor(70, 78, 90));
                p.drawEllipse(c - QPointF(0.5, 0.5), 1.0, 1.0);
            }
        }
    }
    // A few faint circuit traces across the plating.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 14; ++i) {
        // Starts on a panel's left edge at half its height, so column 3, row 2 gives (300, 250).
        QPointF at(panel * noise.below(w / panel), panel * noise.below(h / panel) + 50);
        QPainterPath trace;
        trace.moveTo(at);
        for (int leg = 0; leg < 3; ++leg) {
            const double len = 30 + noise.below(60);
            // Even legs run right and the middle one slants up or down at 45 degrees. With every
            // length 60, (300, 250) leads to (360, 250), (390, 280) or (390, 220), then 60 further
            // right. Traces that pass the right edge are cut off there.
            at += (leg % 2 == 0) ? QPointF(len, 0) : QPointF(len * 0.5, noise.below(2) ? len * 0.5 : -len * 0.5);
            trace.lineTo(at);
        }
        p.setPen(QPen(QColor(90, 240, 255, 30), 1.5));
        p.drawPath(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 240, 255, 45));
        p.drawEllipse(at, 2.5, 2.5);
        // drawPath also fills, so a brush left on would colour in the next trace.
        p.setBrush(Qt::NoBrush);
    }
    // The radius is 520, so the picture stays clear to 260 pixels from the centre and darkens to
    // an alpha of about 120 in the corners, 500 pixels out. It goes on last to shade the traces
    // too.
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), w * 0.65);
    vignette.setColorAt(0.5, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 130));
    p.fillRect(QRectF(0, 0, w, h), vignette);
    return img;
}

}  // namespace

std::vector<NamedImage> screen_pictures() {
    return {{"title.bmp", title_picture()}, {"background.bmp", background_picture()}};
}

}  // namespace assets
