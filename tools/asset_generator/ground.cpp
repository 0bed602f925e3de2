/*
 * Paints one speckled grass square, repeats it into larger fields, and supplies clear layers to
 * draw on. grass_field copies a single finished tile, so its cells all match.
 */
#include "ground.h"

#include "style.h"

#include <QPainter>
#include <algorithm>

namespace assets {

QImage grass_tile() {
    QImage img(kCell, kCell, QImage::Format_RGB32);
    Noise noise("grass");
    const QColor base = colour::grass;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // One shade drives all three channels, so a pixel lightens or darkens as a whole: a
            // shade of 5 adds 8 to green, 5 to red and 3 to blue.
            const double shade = noise.uniform(-5, 5);
            const int g = std::clamp(int(base.green() + shade * 1.6), 0, 255);
            const int r = std::clamp(int(base.red() + shade), 0, 255);
            const int b = std::clamp(int(base.blue() + shade * 0.6), 0, 255);
            img.setPixel(x, y, qRgb(r, g, b));
        }
    }
    // Sparse short blades, darker and lighter, all leaning the same way.
    QPainter p(&img);
    for (int i = 0; i < 22; ++i) {
        const int x = noise.below(kCell);
        // The 2 held back leaves room for the blade's two-row drop.
        const int y = noise.below(kCell - 2);
        const bool light = noise.below(3) == 0;
        p.setPen(light ? QColor(52, 86, 46) : QColor(20, 40, 22));
        p.drawLine(x, y, std::min(x + 1, kCell - 1), y + 2);
    }
    return img;
}

QImage grass_field(int cols, int rows) {
    const QImage tile = grass_tile();
    QImage img(cols * kCell, rows * kCell, QImage::Format_RGB32);
    QPainter p(&img);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) p.drawImage(c * kCell, r * kCell, tile);
    return img;
}

QImage transparent_layer(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the clearing cannot be skipped.
    img.fill(Qt::transparent);
    return img;
}

}  // namespace assets
