#pragma once
// The open ground every cell sprite stands on, so a unit or a flash never shows a seam in the map.
#include <QImage>

namespace assets {

QImage grass_tile();                      // kCell x kCell
QImage grass_field(int cols, int rows);   // grass_tile repeated
QImage transparent_layer(int w, int h);

}  // namespace assets
