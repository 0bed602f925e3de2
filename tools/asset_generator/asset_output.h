#pragma once
// Writing the generated pictures and sounds to disk.
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace assets {

struct NamedImage {
    QString name;  // file name, e.g. "mek_n.bmp"
    QImage image;
};

struct NamedWave {
    QString name;                  // file name, e.g. "boom.wav"
    std::vector<int16_t> samples;  // mono
};

constexpr int kSampleRate = 22050;

// Plain RIFF WAV, 16-bit PCM mono: the header every player understands.
QByteArray wave_file_bytes(const std::vector<int16_t>& samples, int sample_rate);

// Both write a temporary file beside the target and rename it over; false on failure.
bool save_bitmap(const QDir& dir, const NamedImage& picture);  // 24-bit BMP
bool save_wave(const QDir& dir, const NamedWave& wave);

}  // namespace assets
