// Pictures by file name: the working folder's copy first, the built-in one otherwise. Each name
// is loaded once and kept until the next reload (a battle start), so painting a sprite costs a
// lookup and no allocation.
#pragma once

#include <QImage>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace cybrawl::shell {

class PictureLibrary {
public:
    void set_folder(const QString& folder);
    // Forgets every loaded picture, so changed files are read again.
    void reload();

    // The picture, or a null image when no file of that name exists.
    const QImage& picture(std::string_view name);

    // What stands in for a missing picture: a plain cell coloured after its name.
    static QColor stand_in_colour(std::string_view name);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QString folder_;
    std::unordered_map<std::string, QImage, NameHash, std::equal_to<>> pictures_;
};

}  // namespace cybrawl::shell
