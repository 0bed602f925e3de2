// The battle page's parts built in-process: the sprites it carries, the replay as its script reads
// it, and the page's markup and policy. The page in a real browser: tests/page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "cli/replay_page.h"
#include "cli/replay_page_data.h"
#include "cli/replay_page_png.h"
#include "cli/replay_page_sprites.h"
#include "support/replay_passes.h"
#include "support/small_replay.h"

using namespace cybrawl;
using namespace cybrawl::cli;
using nlohmann::json;

namespace {

// Writes the lowest byte first, as BMP fields are stored: 54 becomes 36 00 00 00 in hex. A
// negative number cast to unsigned comes out in two's complement, which the height of a top-down
// file needs.
void put_u32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A 24-bit BMP of `width` x `height` whose pixel (column, row), counted from the top, is
// (column * 40, row * 90, 7); `top_down` stores the rows top first, as a negative height says.
std::string bmp_file(int width, int height, bool top_down, int bits = 24, int compression = 0) {
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 and takes 12, while a
    // width of 4 needs exactly 12 and has no padding.
    const int row_bytes = (width * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, so it is also the offset of the
    // pixels written two fields later.
    put_u32(bmp, static_cast<std::uint32_t>(54 + row_bytes * height));
    put_u32(bmp, 0);
    put_u32(bmp, 54);
    put_u32(bmp, 40);
    put_u32(bmp, static_cast<std::uint32_t>(width));
    put_u32(bmp, static_cast<std::uint32_t>(top_down ? -height : height));
    // Two 16-bit fields, the plane count of 1 and the bits per pixel. The brace list keeps the
    // zero bytes; a plain literal would end at the first of them.
    bmp += std::string{'\x01', '\0', static_cast<char>(bits), '\0'};
    put_u32(bmp, static_cast<std::uint32_t>(compression));
    // The info header's last five fields, among them the image size and the colour counts, may be
    // zero in an uncompressed 24-bit file.
    for (int k = 0; k < 5; ++k) put_u32(bmp, 0);
    for (int stored = 0; stored < height; ++stored) {
        // Bottom-up files store the last row first: with a height of 2, stored row 0 is picture
        // row 1.
        const int row = top_down ? stored : height - 1 - stored;
        std::string line;
        // Pixels are stored blue, green, red, so the constant 7 goes first. A reader that forgot
        // to swap them would return 7 as red.
        for (int column = 0; column < width; ++column)
            line += std::string{'\x07', static_cast<char>(row * 90), static_cast<char>(column * 40)};
        line.resize(static_cast<std::size_t>(row_bytes), '\xEE');  // padding the reader must skip
        bmp += line;
    }
    return bmp;
}

// PNG numbers have their highest byte first, the reverse of put_u32. The cast to uint8_t matters
// where char is signed, since a byte of 0xFF would otherwise set all the higher bits.
std::uint32_t big_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + k]);
    return v;
}

// What read_png found. Width and height are taken from the header's first eight bytes, and raw
// still has the filter byte that leads each row.
struct PngRead {
    std::uint32_t width = 0, height = 0;
    std::string header;  // IHDR's data
    std::string raw;     // IDAT inflated
    bool crcs_hold = true;
};

// Walks the chunks as a PNG reader does, checking each CRC, and inflates the image data.
PngRead read_png(const std::string& png) {
    PngRead read;
    // The length is passed to compare all eight bytes of the signature.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string packed;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the smallest takes
    // 12 bytes and each step is 12 plus the data. With its 13 data bytes, IHDR takes the position
    // from 8 to 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = big_u32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const auto* covered = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the data but not the length, hence the start at +4 and the
        // length + 4. One mismatch clears the flag for good.
        if (crc32(0, covered, length + 4) != big_u32(png, at + 8 + length)) read.crcs_hold = false;
        if (type == "IHDR") read.header = data;
        // The image data may be split over several IDAT chunks that form a single zlib stream, so
        // it is joined first and inflated afterwards.
        if (type == "IDAT") packed += data;
        at += 12 + length;
    }
    read.width = big_u32(read.header, 0);
    read.height = big_u32(read.header, 4);
    // Three bytes a pixel and one filter byte a row: a 3 x 2 picture gives (3 * 3 + 1) * 2 = 20.
    uLongf size = (read.width * 3 + 1) * read.height;
    read.raw.assign(size, '\0');
    // size goes in as the room available and comes back as the bytes written. Data longer than the
    // header promises fails the call, and shorter data shows in the resized raw.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(read.raw.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    read.raw.resize(size);
    return read;
}

std::string base64_decoded(const std::string& text) {
    // A digit's place in this string is its value.
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        // Padding ends the text; the bits left over belong to no byte and are dropped.
        if (c == '=') break;
        group = (group << 6) | static_cast<std::uint32_t>(digits.find(c));
        bits += 6;
        // A byte is taken as soon as eight bits are there. For "Zg==", Z is 25 and g is 32, so
        // group is 25 * 64 + 32 = 1632 with 12 bits; shifted right by 4 it gives 102, the letter
        // f. Older bits stay in group, and the mask hides them.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

// The same picture stored in both row orders must decode to the same pixels, and the PNG made from
// them must hold those pixels again.
TEST(ReplayPagePictures, BmpRowsComeOutTopFirstAndSurviveThePng) {
    for (bool top_down : {false, true}) {
        SCOPED_TRACE(top_down ? "stored top-down" : "stored bottom-up");
        const BmpReadResult bmp = decode_bmp(bmp_file(3, 2, top_down));
        ASSERT_TRUE(bmp.ok()) << bmp.error;
        EXPECT_EQ(bmp.image.width, 3);
        EXPECT_EQ(bmp.image.height, 2);
        // Red, green, blue for each pixel with the top row first: the first nine numbers are row
        // 0, where green is 0, and the rest row 1, where green is 90.
        const std::vector<std::uint8_t> expected = {0, 0, 7, 40, 0, 7, 80, 0, 7, 0, 90, 7, 40, 90, 7, 80, 90, 7};
        EXPECT_EQ(bmp.image.rgb, expected);

        const PngRead png = read_png(encode_png(bmp.image));
        EXPECT_TRUE(png.crcs_hold);
        EXPECT_EQ(png.width, 3u);
        EXPECT_EQ(png.height, 2u);
        // After width and height come a bit depth of 8, colour type 2 for RGB, and zeros for
        // compression, filter method and no interlacing. The explicit length keeps those zeros in
        // the string.
        EXPECT_EQ(png.header.substr(8), std::string("\x08\x02\0\0\0", 5));
        std::string rows;
        for (int row = 0; row < 2; ++row) {
            // Filter type 0 means that the row's nine bytes follow unchanged.
            rows += '\0';
            rows.append(expected.begin() + row * 9, expected.begin() + row * 9 + 9);
        }
        EXPECT_EQ(png.raw, rows);
    }
}

TEST(ReplayPagePictures, BmpFilesTheReaderCannotShowAreRefusedWithAReason) {
    // Four pixels of three bytes fill a row without padding, so the byte cut off is part of a
    // pixel. At another width it might be mere padding and the case would test something else.
    std::string truncated = bmp_file(4, 4, false);
    truncated.resize(truncated.size() - 1);
    std::string huge = bmp_file(1, 1, false);
    // Offsets 18 and 22 are the low bytes of width and height. Each becomes 0x7F7F, or 32639,
    // while the file stays tiny, and the expected reason shows that the size is judged before the
    // pixels are looked for.
    huge[18] = huge[19] = huge[22] = huge[23] = '\x7f';
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a BMP file"},
        {"another format", "\x89PNG" + std::string(60, '\0'), "not a BMP file"},
        {"8-bit palette", bmp_file(2, 2, false, 8), "only uncompressed 24-bit BMP files are read"},
        {"run-length packed", bmp_file(2, 2, false, 24, 1), "only uncompressed 24-bit BMP files are read"},
        {"no width", bmp_file(0, 2, false), "the picture's size is out of range"},
        {"beyond any sprite", huge, "the picture's size is out of range"},
        {"pixels cut short", truncated, "the file ends inside its pixels"},
    };
    // A refusal has to name its reason and leave no pixels behind, not even those read before the
    // fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BmpReadResult read = decode_bmp(c.bytes);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error, c.reason);
        EXPECT_TRUE(read.image.rgb.empty());
    }
}

TEST(ReplayPagePictures, Base64MatchesTheStandardsVectors) {
    // The lengths 0 to 6 go through each padding twice or more. The last pair adds a zero byte in
    // the middle and the two digits that are neither letters nor numbers.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\0\xfe", 3), "/wD+"},
    };
    for (const auto& [bytes, text] : vectors) EXPECT_EQ(base64(bytes), text) << text;
}

// Every picture a battle paints on the field, as the window loads them, is carried by the page.
TEST(ReplayPagePictures, EveryBattleSpriteIsCarriedAsAPng) {
    const std::vector<std::string> battle_pictures = {
        "mek_n.bmp", "mek_e.bmp", "mek_s.bmp", "mek_w.bmp", "mek_n2.bmp", "mek_e2.bmp", "mek_s2.bmp", "mek_w2.bmp",
        "scan_n.bmp", "scan_e.bmp", "scan_s.bmp", "scan_w.bmp", "scan_x.bmp", "fire_n.bmp", "fire_e.bmp",
        "fire_s.bmp", "fire_w.bmp", "misile_n.bmp", "misile_e.bmp", "misile_s.bmp", "misile_w.bmp", "explode.bmp",
        "explode1.bmp", "explode2.bmp", "explode3.bmp", "explode4.bmp", "explode5.bmp", "explode6.bmp",
        "explode7.bmp", "explode8.bmp", "explode9.bmp", "grass.bmp", "start.bmp", "flag.bmp", "mine.bmp",
        "wall_h.bmp", "wall_v.bmp", "wall_1.bmp", "wall_2.bmp", "wall_3.bmp", "wall_4.bmp", "wall_v2.bmp",
        "wall_h2.bmp", "tree.bmp", "brick.bmp"};
    // The result is keyed by the names as they were asked for, and a name without a picture has no
    // entry. So the count is asserted before at(), which would throw.
    const auto uris = sprite_data_uris(battle_pictures);
    for (const std::string& name : battle_pictures) {
        SCOPED_TRACE(name);
        ASSERT_EQ(uris.count(name), 1u);
        const std::string& uri = uris.at(name);
        const std::string prefix = "data:image/png;base64,";
        ASSERT_EQ(uri.rfind(prefix, 0), 0u);
        // Undoes the whole chain, base64 and then PNG, so a sprite passes only if a reader could
        // really get its 32 x 32 pixels back.
        const PngRead png = read_png(base64_decoded(uri.substr(prefix.size())));
        EXPECT_TRUE(png.crcs_hold);
        EXPECT_EQ(png.width, 32u);
        EXPECT_EQ(png.height, 32u);
    }
}

TEST(ReplayPagePictures, NamesAreFoundInAnyLetterCaseAndUnknownOnesAreLeftOut) {
    // The first two differ from the pictures' names in letter case only. The others, a path
    // leading out of the folder and an empty name among them, must add no entry, which the size of
    // 2 confirms.
    const auto uris = sprite_data_uris({"MEK_N.BMP", "Grass.bmp", "nothing.bmp", "../title.bmp", ""});
    EXPECT_EQ(uris.count("MEK_N.BMP"), 1u);
    EXPECT_EQ(uris.count("Grass.bmp"), 1u);
    EXPECT_EQ(uris.size(), 2u);
}

namespace {

// The page data's tracks read back as the page's script reads them: value by pass index.
std::vector<int> expanded_track(const json& changes, std::size_t pass_count) {
    // The track is a flat list of pairs, each a number of passes to move on and the value from
    // there, starting from 0. With 7 passes, [2, 5, 3, 0] reads as 0 0 5 5 5 0 0.
    std::vector<int> values(pass_count, 0);
    std::size_t index = 0;
    int value = 0;
    for (std::size_t k = 0; k + 1 < changes.size(); k += 2) {
        // Held to pass_count so that a step too long can't fill past the end.
        const std::size_t next = std::min(pass_count, index + changes[k].get<std::size_t>());
        std::fill(values.begin() + static_cast<std::ptrdiff_t>(index), values.begin() + static_cast<std::ptrdiff_t>(next), value);
        index = next;
        value = changes[k + 1].get<int>();
    }
    // The last value lasts until the final pass, so an empty list means 0 throughout.
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(index), values.end(), value);
    return values;
}

// The draw tokens read back into draws.
std::vector<ReplayDraw> decoded_draws(const std::string& tokens) {
    // A character's place in the alphabet is its number, used for pictures and cells alike.
    auto code = [](char c) { return static_cast<int>(kDrawAlphabet.find(c)); };
    std::vector<ReplayDraw> draws;
    for (std::size_t at = 0; at < tokens.size();) {
        const char c = tokens[at];
        // Pauses are a single character without a cell. The marks tested here and below come
        // before the alphabet lookup, so none of them may also serve as a one-character picture
        // number.
        if (c == '.' || c == '*') {
            draws.push_back({c == '.' ? ReplayDrawKind::ScanFlashPause : ReplayDrawKind::BlastPause, 0, 0, 0});
            ++at;
            continue;
        }
        ReplayDraw draw;
        if (c == '~') {
            draw.kind = ReplayDrawKind::WatchedSquare;
            ++at;
        } else if (c == '!') {
            // The long form gives the picture two digits in base 64: 86 is 1 * 64 + 22.
            draw.picture = static_cast<int16_t>(code(tokens[at + 1]) * 64 + code(tokens[at + 2]));
            at += 3;
        } else {
            draw.picture = static_cast<int16_t>(code(c));
            ++at;
        }
        // All tokens but the pauses end in two characters for column and row. The offset is taken
        // off again here, which is how a cell such as -1, just off the field, can be stored at
        // all.
        draw.column = static_cast<int16_t>(code(tokens[at]) - kCellOffset);
        draw.row = static_cast<int16_t>(code(tokens[at + 1]) - kCellOffset);
        at += 2;
        draws.push_back(draw);
    }
    return draws;
}

// Links a field's name in the page data to the replay's own value. A name not listed fails the
// test, so a field added to the page data must be added here too.
int field_of(const ReplayUnitPass& u, const std::string& name) {
    if (name == "column") return u.column;
    if (name == "row") return u.row;
    if (name == "heading") return u.heading;
    if (name == "damage") return u.damage;
    if (name == "fuel") return u.fuel;
    if (name == "ammo") return u.ammo;
    if (name == "shield") return u.shield_up;
    if (name == "score") return u.score;
    if (name == "alive") return u.alive;
    if (name == "mines") return u.laying_mines;
    if (name == "frame") return u.anim_frame;
    ADD_FAILURE() << "unknown field " << name;
    return 0;
}

}  // namespace

TEST(ReplayPageData, EveryUnitValueOfEveryPassReadsBack) {
    Replay replay = cybrawl::testing::small_replay(9);
    cybrawl::testing::edit_passes(replay, [](auto& passes) {
        passes[4].units[1].shield_up = 1;   // a value that changes and changes back
        passes[5].units[0].score = -32768;  // the ends of the stored range
        passes[6].units[0].fuel = 32767;
    });
    const json data = json::parse(replay_page_data(replay));
    const std::size_t passes = replay.pass_count();
    // The loops below index the tracks by unit, so the sizes have to agree first.
    ASSERT_EQ(data["tracks"].size(), replay.units.size());
    for (std::size_t unit = 0; unit < replay.units.size(); ++unit) {
        // Goes by the field list in the data itself, so a field missing there would go unchecked;
        // the count of 11 after the loops catches that.
        for (std::size_t f = 0; f < data["fields"].size(); ++f) {
            const std::string name = data["fields"][f];
            SCOPED_TRACE("unit " + std::to_string(unit) + " " + name);
            const std::vector<int> values = expanded_track(data["tracks"][unit][f], passes);
            for (std::size_t index = 0; index < passes; ++index)
                EXPECT_EQ(values[index], field_of(replay.units_at(index)[unit], name)) << "pass index " << index;
        }
    }
    EXPECT_EQ(data["fields"].size(), 11u);
}

TEST(ReplayPageData, DrawsReadBackInOrderAndThoseOffTheFieldAreDropped) {
    Replay replay = cybrawl::testing::small_replay(3);
    std::vector<ReplayPass> passes = cybrawl::testing::whole_passes(replay);
    ReplayPass& pass = passes[2];
    // Copied before the draws below are added, so it holds just what the page data should keep.
    const std::vector<ReplayDraw> kept = pass.draws;
    pass.draws.push_back(cybrawl::testing::sprite_draw(0, -9, 4));      // beyond the left edge
    pass.draws.push_back(cybrawl::testing::sprite_draw(0, 4, 60));      // far below the field
    pass.draws.push_back(cybrawl::testing::sprite_draw(99, 4, 4));      // no such picture
    pass.draws.push_back(cybrawl::testing::sprite_draw(-1, 4, 4));
    // A replay with more pictures than one token character can name.
    for (int k = 0; k < 80; ++k) replay.pictures.push_back("extra" + std::to_string(k) + ".bmp");
    // Numbers on both sides of the change from one character to the long form. The cells test the
    // edges: column -1 and row 55 are kept, while -9 and 60 above are dropped.
    std::vector<ReplayDraw> wide = {cybrawl::testing::sprite_draw(62, 1, 1), cybrawl::testing::sprite_draw(63, -1, 55),
                                    cybrawl::testing::sprite_draw(86, 44, 31)};
    passes[1].draws = wide;
    // The edits so far are in a local copy; this puts them into the replay.
    cybrawl::testing::set_passes(replay, passes);

    const json data = json::parse(replay_page_data(replay));
    ASSERT_EQ(data["draws"].size(), replay.pass_count());
    EXPECT_EQ(decoded_draws(data["draws"][2]), kept);
    EXPECT_EQ(decoded_draws(data["draws"][1]), wide);
    EXPECT_EQ(decoded_draws(data["draws"][0]), passes[0].draws);
}

TEST(ReplayPageData, PassNumbersMarkersAndLinesKeepTheirPasses) {
    Replay replay = cybrawl::testing::small_replay(6);
    // Removing one pass makes numbers and indexes part ways: from here on, index 3 is pass 4.
    cybrawl::testing::edit_passes(replay, [](auto& passes) { passes.erase(passes.begin() + 3); });  // passes 0 1 2 4 5 6
    const json data = json::parse(replay_page_data(replay));
    // Each pair is a first pass and how many follow without a gap, so [0,3] covers 0, 1, 2 and
    // [4,3] covers 4, 5, 6.
    EXPECT_EQ(data["passes"], json::parse("[[0,3],[4,3]]"));
    // The missile's hit and the death, both in the last pass (index 5).
    EXPECT_EQ(data["markers"], json::parse("[[5,1,1],[5,0,2]]"));
    ASSERT_EQ(data["lines"].size(), 6u);
    // The leading number is the pass index, 3, while the text speaks of pass 4.
    EXPECT_EQ(data["lines"][2], json::parse(R"([3, "Click: 4 #1 Walker moves on"])"));
    EXPECT_EQ(data["lines"][5], json::parse(R"([5, "Click: 6 #2 Sitter is killed!"])"));
    EXPECT_EQ(data["trace"][0], json::parse(R"([1, "line 1: move forward"])"));
    // The seed is a string because a JavaScript number is exact only up to 2^53, and this one is
    // 2^64 - 1.
    EXPECT_EQ(data["seed"], "18446744073709551615");
    EXPECT_EQ(data["watched"], 1);
}

// Names and lines come from programs and may hold anything. The data must hide them from the HTML
// parser and still give back the same text once parsed as JSON.
TEST(ReplayPageData, NamesAndLinesStayTextInsideTheScriptElement) {
    Replay replay = cybrawl::testing::small_replay(2);
    replay.units[0].name = "</script><script>alert(1)</script>";
    replay.units[1].name = "Caf\xe9 & <!-- \x1b";  // Latin-1 and a control character, as programs may name themselves
    cybrawl::testing::edit_passes(replay, [](auto& passes) { passes.back().play_by_play.push_back("</SCRIPT> ]]> <b>bold</b>"); });
    replay.summary = "<script>";
    const std::string text = replay_page_data(replay);
    // Without these three characters in the raw text, no tag, comment or entity can begin inside
    // the script element, whatever the names say.
    for (char c : {'<', '>', '&'}) EXPECT_EQ(text.find(c), std::string::npos) << c;
    const json data = json::parse(text);
    EXPECT_EQ(data["units"][0]["name"], "</script><script>alert(1)</script>");
    // The Latin-1 byte E9 comes back as the two UTF-8 bytes C3 A9, and the control character
    // survives.
    EXPECT_EQ(data["units"][1]["name"], "Caf\xc3\xa9 & <!-- \x1b");
    EXPECT_EQ(data["lines"].back()[1], "</SCRIPT> ]]> <b>bold</b>");
    EXPECT_EQ(data["summary"], "<script>");
}

TEST(ReplayPageMarkup, PolicyForbidsEverythingButTheOwnScriptAndDataPictures) {
    const std::string policy = replay_page_policy();
    EXPECT_EQ(policy.rfind("default-src 'none'; img-src data:; style-src 'unsafe-inline'; script-src 'sha256-", 0), 0u);
    // The 8 counts the opening quote and "sha256-". As the sum equals the whole size, nothing may
    // follow the hash, so a further source added to the policy fails here.
    EXPECT_EQ(policy.size(), policy.find("'sha256-") + 8 + 44 + 1);  // a 32-byte hash in base64, closed
    EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);

    const std::string page = replay_page_html(cybrawl::testing::small_replay(3));
    // The page must carry the very text that replay_page_policy returns.
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"), std::string::npos);
    // The policy comes before anything it governs.
    EXPECT_LT(page.find("Content-Security-Policy"), page.find("<script"));
    EXPECT_LT(page.find("Content-Security-Policy"), page.find("<style"));
    // Ways a page could reach for something outside itself; none may occur anywhere in it, the
    // script and styles included.
    for (const char* outside : {"http:", "https:", "src=\"//", "@import", "url("})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // Looks at every src attribute in turn; the 16 characters compared are the whole of the
    // expected beginning.
    for (std::size_t at = page.find(" src="); at != std::string::npos; at = page.find(" src=", at + 1))
        EXPECT_EQ(page.compare(at, 16, " src=\"data:image"), 0) << page.substr(at, 40);
}

// Tries to break out in three places: a unit name that closes the script element, one that spells
// the template's marks, and a picture name that closes an attribute.
TEST(ReplayPageMarkup, AHostileNameNeitherEndsTheDataNorFillsATemplateMark) {
    Replay replay = cybrawl::testing::small_replay(3);
    replay.units[0].name = "</script><script>document.title='taken'</script>";
    replay.units[1].name = "@SCRIPT@ @DATA@ @POLICY@";
    replay.pictures[0] = "\"><img src=x onerror=alert(1)>";
    const std::string page = replay_page_html(replay);
    EXPECT_EQ(page.find("document.title='taken'</script>"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    // The marks must still be there as plain text. Had the template been filled by searching text
    // already put in, the name would have been replaced by the script or the data.
    EXPECT_NE(page.find("@SCRIPT@ @DATA@ @POLICY@"), std::string::npos);
    // Exactly the data element and the page's own script.
    std::size_t scripts = 0;
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) ++scripts;
    // A third opening tag would mean that a name had been read as markup.
    EXPECT_EQ(scripts, 2u);
    // The closing tag and its newline are eight characters, so the page ends exactly there.
    EXPECT_EQ(page.rfind("</html>\n"), page.size() - 8);
}

TEST(ReplayPageMarkup, OnlyThePicturesTheReplayUsesAreCarried) {
    Replay replay = cybrawl::testing::small_replay(3);
    const std::string page = replay_page_html(replay);
    std::set<std::string> carried;
    // The 14 skips the attribute's name, equals sign and opening quote; the value runs to the next
    // quote. Collecting into a set ignores order and repeats.
    for (std::size_t at = page.find("data-picture=\""); at != std::string::npos; at = page.find("data-picture=\"", at + 1))
        carried.insert(page.substr(at + 14, page.find('"', at + 14) - at - 14));
    // Pictures are marked by their number in the replay's list, and the background has a name of
    // its own. A change to the pictures in small_replay changes this set.
    EXPECT_EQ(carried, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "background"}));
}
