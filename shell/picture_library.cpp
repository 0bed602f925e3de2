/*
 * Loads pictures on first request, caches them by name until a reload or folder change, and picks
 * a colour by name for pictures that are missing.
 */
#include "shell/picture_library.h"

#include "base/numbers.h"
#include "shell/working_folder.h"

namespace cybrawl::shell {

void PictureLibrary::set_folder(const QString& folder) {
    folder_ = folder;
    reload();
}

void PictureLibrary::reload() { pictures_.clear(); }

// The reference stays valid while other pictures are added, because unordered_map never moves its
// elements, but reload() and set_folder() end it.
const QImage& PictureLibrary::picture(std::string_view name) {
    auto found = pictures_.find(name);
    if (found != pictures_.end()) return found->second;
    QImage image;
    const QString source = asset_source(folder_, QString::fromLatin1(name.data(), name.size()));
    if (!source.isEmpty()) image.load(source);
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image is stored too, so a missing file is not searched for again until the next
    // reload.
    return pictures_.emplace(std::string(name), std::move(image)).first->second;
}

QColor PictureLibrary::stand_in_colour(std::string_view name) {
    const std::string lower = to_lower_ascii(name);
    struct Rule {
        const char* prefix;
        QColor colour;
    };
    static const Rule rules[] = {
        {"grass", QColor(24, 64, 32)},    {"mek", QColor(200, 200, 210)},  {"scan", QColor(0, 200, 220)},
        {"fire", QColor(255, 150, 0)},    {"explode", QColor(255, 90, 0)}, {"misile", QColor(255, 240, 80)},
        {"flag", QColor(230, 30, 30)},    {"mine", QColor(200, 0, 200)},   {"start", QColor(40, 80, 200)},
        {"brick", QColor(140, 60, 40)},   {"tree", QColor(20, 120, 20)},   {"wall", QColor(120, 120, 130)},
    };
    // The first matching prefix wins, whatever the case: "Tree2" gets the green of "tree".
    for (const Rule& rule : rules)
        if (starts_with(lower, rule.prefix)) return rule.colour;
    return QColor(90, 90, 90);
}

}  // namespace cybrawl::shell
