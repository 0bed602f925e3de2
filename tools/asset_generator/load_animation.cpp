#include "load_animation.h"

#include "figures.h"
#include "style.h"

#include <QRadialGradient>

namespace assets {

namespace {

constexpr int kFrameSize = 96;

// The load shows the files in this order, over and over (there is no mekmov10).
constexpr int kShownOrder[12] = {1, 2, 7, 3, 8, 4, 5, 9, 0, 6, 12, 11};

QImage frame(int step) {
    QImage img(kFrameSize, kFrameSize, QImage::Format_RGB32);
    img.fill(QColor(8, 11, 18));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Arena floor: a faint cyan grid under a pool of light.
    p.setPen(QPen(QColor(90, 240, 255, 36), 1.0));
    for (int v = 6; v < kFrameSize; v += 12) {
        p.drawLine(QPointF(v + 0.5, 0), QPointF(v + 0.5, kFrameSize));
        p.drawLine(QPointF(0, v + 0.5), QPointF(kFrameSize, v + 0.5));
    }
    QRadialGradient pool(QPointF(48, 48), 46);
    pool.setColorAt(0, QColor(60, 120, 150, 90));
    pool.setColorAt(1, QColor(60, 120, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(pool);
    p.drawEllipse(QPointF(48, 48), 46, 46);

    // One full turn on the spot in twelve steps, feet alternating.
    p.scale(double(kFrameSize) / kCell, double(kFrameSize) / kCell);
    draw_mek_shadow(p);
    turn_about_centre(p, 30.0 * step);
    draw_mek(p, step % 2);
    return img;
}

}  // namespace

std::vector<NamedImage> load_animation_frames() {
    std::vector<NamedImage> out;
    for (int step = 0; step < 12; ++step)
        out.push_back({QString("mekmov%1.bmp").arg(kShownOrder[step]), frame(step)});
    return out;
}

}  // namespace assets
