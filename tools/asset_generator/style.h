#pragma once
// The look shared by every picture: a dark arena, light from the top left.
#include <QColor>
#include <QString>
#include <cstdint>
#include <random>

namespace assets {

constexpr int kCell = 32;  // tiles are drawn at 32 x 32 and stretched to one cell by the game

namespace colour {
inline const QColor grass{30, 56, 32};
inline const QColor outline{12, 16, 22};
inline const QColor steel_light{176, 190, 208};
inline const QColor steel{118, 136, 160};
inline const QColor steel_dark{66, 78, 96};
inline const QColor visor{255, 196, 40};
inline const QColor scan{90, 240, 255};
inline const QColor flame_outer{232, 84, 24};
inline const QColor flame_mid{255, 158, 30};
inline const QColor flame_core{255, 238, 150};
}  // namespace colour

// Every picture draws its own stream of noise from a seed taken from its name, so one picture's
// speckles do not change when another picture is added or redrawn.
class Noise {
public:
    explicit Noise(const QString& name) : engine_(seed_of(name)) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    int below(int n) { return int(engine_() % uint32_t(n)); }

private:
    static uint32_t seed_of(const QString& name) {
        uint32_t h = 2166136261u;  // FNV-1a
        for (QChar c : name) h = (h ^ c.unicode()) * 16777619u;
        return h;
    }
    std::mt19937 engine_;
};

}  // namespace assets
