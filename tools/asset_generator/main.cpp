// cybrawl-make-assets FOLDER: draws every bitmap and synthesises every wave file of the game into
// FOLDER. Run by hand after changing a picture or a sound; the game embeds the committed files.
#include "asset_output.h"
#include "battle_sprites.h"
#include "load_animation.h"
#include "map_tiles.h"
#include "screen_pictures.h"
#include "sound_synth.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Text on the title picture needs fonts, which need a platform; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cybrawl-make-assets FOLDER\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cybrawl-make-assets: cannot create %s\n", argv[1]);
        return 1;
    }

    std::vector<assets::NamedImage> pictures;
    for (auto make : {assets::map_tiles, assets::battle_sprites, assets::load_animation_frames,
                      assets::screen_pictures})
        for (auto& picture : make()) pictures.push_back(std::move(picture));

    int failures = 0;
    for (const auto& picture : pictures) {
        if (!assets::save_bitmap(dir, picture)) {
            std::fprintf(stderr, "cybrawl-make-assets: cannot write %s\n", qPrintable(picture.name));
            ++failures;
        }
    }
    for (const auto& wave : assets::sound_effects()) {
        if (!assets::save_wave(dir, wave)) {
            std::fprintf(stderr, "cybrawl-make-assets: cannot write %s\n", qPrintable(wave.name));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
