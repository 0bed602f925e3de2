// The committed pictures and sounds under assets/ are what the game embeds: every name the game
// asks for must be there, in a format every reader takes.
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

QString asset_path(const std::string& name) { return QString(CYBRAWL_SOURCE_DIR "/assets/") + name.c_str(); }

// A file that cannot be opened gives an empty array, which the callers' size checks report as
// missing.
QByteArray read_asset(const std::string& name) {
    QFile file(asset_path(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Little-endian, built from the highest byte down: 44 AC 00 00 gives 44100. The cast to uint8_t
// keeps bytes above 0x7F from being sign-extended. There is no length check here, so the caller
// must first make sure that at + 3 is inside the array.
uint32_t u32_at(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

uint16_t u16_at(const QByteArray& b, int at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

// 45 names: 12 fixed ones, five for each of four directions, nine blast tiles and four numbered
// walls.
std::vector<std::string> tile_names() {
    std::vector<std::string> names = {"scan_x.bmp", "explode.bmp", "grass.bmp", "wall_h.bmp", "wall_v.bmp",
                                      "wall_v2.bmp", "wall_h2.bmp", "tree.bmp", "brick.bmp", "flag.bmp",
                                      "mine.bmp", "start.bmp"};
    for (const char* dir : {"n", "e", "s", "w"}) {
        for (const char* kind : {"mek_", "scan_", "fire_", "misile_"}) names.push_back(std::string(kind) + dir + ".bmp");
        names.push_back(std::string("mek_") + dir + "2.bmp");
    }
    for (int i = 1; i <= 9; ++i) names.push_back("explode" + std::to_string(i) + ".bmp");
    for (int i = 1; i <= 4; ++i) names.push_back("wall_" + std::to_string(i) + ".bmp");
    return names;
}

// A failed ASSERT leaves just this function, so the calling loop still checks the remaining names.
// SCOPED_TRACE puts the file name into the failures.
void expect_bitmap(const std::string& name, int min_w, int max_w) {
    SCOPED_TRACE(name);
    const QByteArray bytes = read_asset(name);
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the reads at 28 and 30
    // stay in bounds.
    ASSERT_GE(bytes.size(), 54) << "missing or truncated";
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(u16_at(bytes, 28), 24) << "bits per pixel";
    EXPECT_EQ(u32_at(bytes, 30), 0u) << "uncompressed";
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
    EXPECT_GE(image.width(), min_w);
    EXPECT_LE(image.width(), max_w);
}

TEST(CommittedAssets, EveryBitmapIsThereAsPlain24BitBmp) {
    for (const std::string& name : tile_names()) expect_bitmap(name, 32, 32);
    // The numbers skip 10, hence a list and not a counted loop.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) expect_bitmap("mekmov" + std::to_string(i) + ".bmp", 96, 96);
    expect_bitmap("title.bmp", 320, 1024);
    expect_bitmap("background.bmp", 320, 1600);
}

TEST(CommittedAssets, UnitSpritesDifferByHeadingAndFrame) {
    std::set<QByteArray> seen;
    for (const char* dir : {"n", "e", "s", "w"})
        for (const char* frame : {"", "2"}) {
            const std::string name = std::string("mek_") + dir + frame + ".bmp";
            // The set holds whole file contents, so insert() reports a repeat when two files are
            // byte for byte the same.
            EXPECT_TRUE(seen.insert(read_asset(name)).second) << name << " repeats another unit sprite";
        }
}

TEST(CommittedAssets, EverySoundIsShortMono16BitPcm) {
    for (const char* name : {"boom.wav", "flag.wav", "shoot.wav", "death.wav"}) {
        SCOPED_TRACE(name);
        const QByteArray b = read_asset(name);
        ASSERT_GE(b.size(), 44) << "missing or truncated";
        EXPECT_EQ(b.mid(0, 4), QByteArray("RIFF"));
        EXPECT_EQ(u32_at(b, 4), uint32_t(b.size() - 8));
        // Checks two tags at once; the space at the end belongs to the "fmt " tag.
        EXPECT_EQ(b.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(u32_at(b, 16), 16u);
        EXPECT_EQ(u16_at(b, 20), 1) << "PCM";
        EXPECT_EQ(u16_at(b, 22), 1) << "mono";
        EXPECT_EQ(u32_at(b, 24), 22050u);
        EXPECT_EQ(u32_at(b, 28), 44100u) << "bytes per second";
        EXPECT_EQ(u16_at(b, 32), 2) << "block align";
        EXPECT_EQ(u16_at(b, 34), 16) << "bits per sample";
        EXPECT_EQ(b.mid(36, 4), QByteArray("data"));
        const uint32_t data = u32_at(b, 40);
        // The samples must fill the rest of the file, with no chunk after them. Duration and peak
        // are worked out from this, so a mismatch ends the test.
        ASSERT_EQ(data, uint32_t(b.size() - 44));
        // 22050 samples of two bytes make 44100 bytes a second: 22050 bytes last 0.5 s, and the
        // limits below allow sizes between 4410 and 44100 bytes, both excluded.
        const double seconds = data / 44100.0;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.0);
        int peak = 0;
        // The int16_t cast brings the sign back, and widening to int before abs() lets -32768
        // become 32768.
        for (int at = 44; at + 1 < b.size(); at += 2) peak = std::max(peak, std::abs(int(int16_t(u16_at(b, at)))));
        // 16000 is a little under half of full scale, 32767.
        EXPECT_GT(peak, 16000) << "too quiet to hear";
    }
}

}  // namespace
