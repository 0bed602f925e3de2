/*
 * Builds WAV and BMP contents whole in memory before the disk is touched. Both save functions then
 * pass their bytes to one helper that replaces the target in a single step, so a picture that
 * fails to encode leaves the existing file as it was.
 */
#include "asset_output.h"

#include <QBuffer>
#include <QSaveFile>

namespace assets {

namespace {

// Least significant byte first, as RIFF wants: 44100 (0xAC44) goes out as 44 AC 00 00.
void put_u32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

void put_u16(QByteArray& out, uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

// After an early return the QSaveFile is destroyed without commit(), which drops the temporary
// file and keeps the old target.
bool write_atomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

}  // namespace

QByteArray wave_file_bytes(const std::vector<int16_t>& samples, int sample_rate) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + data_bytes));
    out.append("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36, plus the
    // data.
    put_u32(out, 36 + data_bytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put_u32(out, 16);               // size of the format chunk
    put_u16(out, 1);                // PCM
    put_u16(out, 1);                // mono
    put_u32(out, uint32_t(sample_rate));
    put_u32(out, uint32_t(sample_rate) * 2);  // bytes per second
    put_u16(out, 2);                // bytes per frame
    put_u16(out, 16);               // bits per sample
    out.append("data", 4);
    put_u32(out, data_bytes);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is written as FE FF.
    for (int16_t s : samples) put_u16(out, uint16_t(s));
    return out;
}

bool save_bitmap(const QDir& dir, const NamedImage& picture) {
    // RGB32 makes Qt's BMP writer emit 24 bits per pixel with no alpha.
    const QImage opaque = picture.image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, "BMP")) return false;
    return write_atomically(dir.filePath(picture.name), bytes);
}

bool save_wave(const QDir& dir, const NamedWave& wave) {
    return write_atomically(dir.filePath(wave.name), wave_file_bytes(wave.samples, kSampleRate));
}

}  // namespace assets
