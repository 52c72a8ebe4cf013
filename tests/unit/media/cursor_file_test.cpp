/*
 * Builds cursor and icon files byte by byte in memory and checks what DecodeCursorFile, EncodeCur,
 * EncodeAni and LooksLikeCursorFile make of them. Put16, Put32, PutTag and Chunk write
 * little-endian fields and RIFF chunks. Dib, Directory and Ani put those together into a 2 × 2
 * bitmap, an icon or cursor directory, and an animated cursor. Solid and At build and read RGBA
 * frames. The tests cover each bit depth with its AND mask, PNG entries, the choice among icon
 * sizes, hot spots, round trips through the encoders, animation steps and rates, damaged or
 * cut-short input, and telling cursors apart from other pictures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/CursorFile.h"
#include "platform/image/Image.h"

namespace {

using Bytes = std::vector<uint8_t>;
using window::CursorFrame;

// Little-endian building blocks of the files under test.
void Put16(Bytes& out, uint32_t v) {
    // The low byte goes first, so 0x1234 becomes 0x34, 0x12.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    // Two 16-bit halves, low half first, give the four bytes of a little-endian 32-bit word.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
Bytes Chunk(const char* tag, const Bytes& data) {
    Bytes out;
    PutTag(out, tag);
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The size field counts only the data, but an odd-sized body gets one zero pad byte. "horse"
    // is 5 bytes, so its INAM chunk is 4 + 4 + 5 + 1 = 14 bytes.
    if (data.size() & 1) out.push_back(0);
    return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A bitmap of 2 x 2 pixels: `values` are palette indices (up to 8 bits) or 0xAARRGGBB words,
// top row first; `mask` the AND bits, top row first.
Bytes Dib(int bits, const std::vector<uint32_t>& palette, const uint32_t (&values)[4], const int (&mask)[4]) {
    Bytes out;
    // The info header is 40 bytes. The height is doubled because the colour rows and the mask rows
    // are stacked.
    Put32(out, 40);
    Put32(out, 2);
    Put32(out, 4);  // twice the height: colours and mask
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    // Compression, image size and the two resolution fields are all zero.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // The palette count is written as given, so the 8-bit case can use a 200-entry palette with
    // fewer than 256 colours.
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    for (uint32_t colour : palette) Put32(out, colour);
    for (int row = 1; row >= 0; --row) {  // bottom row first
        Bytes packed;
        if (bits < 8) {
            uint32_t acc = 0;
            // Sub-byte depths pack from the high bit down. At 1 bit the pixels land at shifts 7
            // and 6, and at 4 bits at shifts 4 and 0.
            for (int x = 0; x < 2; ++x) acc |= values[row * 2 + x] << (8 - bits * (x + 1));
            packed.push_back(static_cast<uint8_t>(acc));
        } else {
            for (int x = 0; x < 2; ++x) {
                const uint32_t v = values[row * 2 + x];
                // Byte-sized depths store each value low byte first, so 0xFF0000 is written 00 00
                // FF, which puts blue first and red last.
                for (int byte = 0; byte < bits / 8; ++byte) packed.push_back(static_cast<uint8_t>(v >> (8 * byte)));
            }
        }
        // Each row is padded to a multiple of 4 bytes: (2·1+31)/32·4 = 4 at 1 bit, (2·24+31)/32·4
        // = 8 at 24 bits, and 8 at 32 bits.
        packed.resize((2 * static_cast<size_t>(bits) + 31) / 32 * 4, 0);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    for (int row = 1; row >= 0; --row) {
        // A mask row holds one bit per pixel, with the left pixel in bit 7. The row is then padded
        // to 4 bytes.
        out.push_back(static_cast<uint8_t>((mask[row * 2] << 7) | (mask[row * 2 + 1] << 6)));
        out.insert(out.end(), 3, 0);
    }
    return out;
}

struct Entry {
    int width;
    uint16_t hotX, hotY;
    Bytes image;
};

// An icon directory (type 1) or cursor (type 2) holding the entries' images.
Bytes Directory(uint16_t type, const std::vector<Entry>& entries) {
    Bytes out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(entries.size()));
    // Image data starts right after the 6-byte header and the 16-byte entries, at 38 for two
    // entries. Each image then follows the one before it.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries) {
        // The width byte is written twice, as both the width and the height of the square picture.
        out.push_back(static_cast<uint8_t>(entry.width));
        out.push_back(static_cast<uint8_t>(entry.width));
        out.push_back(0);
        out.push_back(0);
        // In these files the hot spot fills the two 16-bit fields after the colour count and the
        // reserved byte.
        Put16(out, entry.hotX);
        Put16(out, entry.hotY);
        Put32(out, static_cast<uint32_t>(entry.image.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entry.image.size());
    }
    for (const Entry& entry : entries) out.insert(out.end(), entry.image.begin(), entry.image.end());
    return out;
}

CursorFrame Solid(int side, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t durationMs = 0) {
    CursorFrame frame;
    frame.width = frame.height = side;
    for (int i = 0; i < side * side; ++i) frame.rgba.insert(frame.rgba.end(), {r, g, b, a});
    frame.durationMs = durationMs;
    return frame;
}

using Pixel = std::array<uint8_t, 4>;
Pixel At(const CursorFrame& frame, int x, int y) {
    // Pixels are stored row by row, 4 bytes each. Pixel (1, 1) of a 2-wide frame starts at byte
    // (1·2+1)·4 = 12.
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

TEST(CursorFile, BitmapsOfEveryDepthWithTheirMasks) {
    struct Case {
        const char* what;
        int bits;
        std::vector<uint32_t> palette;
        uint32_t values[4];
        int mask[4];
        Pixel expected[4];
    };
    // Top-left, top-right, bottom-left, bottom-right. A masked black pixel is transparent; a
    // masked coloured one (screen inversion on Windows) shows black.
    const Case cases[] = {
        {"1-bit", 1, {0x000000, 0xFFFFFF}, {1, 0, 0, 1}, {0, 0, 1, 1}, {kWhite, kBlack, kClear, kBlack}},
        {"4-bit", 4, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3, 0}, {0, 0, 0, 1}, {kRed, kGreen, kBlue, kClear}},
        {"8-bit", 8, std::vector<uint32_t>(200, 0xFFFFFF), {199, 0, 0, 0}, {0, 0, 1, 0}, {kWhite, kWhite, kBlack, kWhite}},
        {"24-bit", 24, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0}, {0, 0, 0, 1}, {kRed, kGreen, kBlue, kClear}},
        {"32-bit, mask only", 32, {}, {0xFF0000, 0x00FF00, 0, 0}, {0, 0, 1, 0}, {kRed, kGreen, kClear, kBlack}},
        {"32-bit with alpha",
         32,
         {},
         {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF},
         {1, 1, 1, 1},
         {kRed, {0, 255, 0, 0x80}, kClear, kBlue}},
    };
    for (const Case& c : cases) {
        // Each case is a single 2 × 2 cursor entry with its hot spot at (1, 0).
        const CursorFileResult result = DecodeCursorFile(Directory(2, {{2, 1, 0, Dib(c.bits, c.palette, c.values, c.mask)}}), "p.cur");
        ASSERT_TRUE(result) << c.what << ": " << result.error;
        ASSERT_EQ(result.frames.size(), 1u);
        const CursorFrame& frame = result.frames[0];
        EXPECT_EQ(frame.width, 2);
        EXPECT_EQ(frame.height, 2);
        EXPECT_EQ(frame.hotX, 1) << c.what;
        EXPECT_EQ(frame.hotY, 0) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(frame, i % 2, i / 2), c.expected[i]) << c.what << " pixel " << i;
    }
}

TEST(CursorFile, PngImagesIconsAndTheChoiceAmongSizes) {
    // Six RGBA pixels of a 3 × 2 picture, with alpha values of 255, 0, 128 and others. The exact
    // comparison below shows that PNG pixels come back unchanged, alpha included.
    const Bytes rgba = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes png = image::EncodePng(rgba, 3, 2);
    CursorFileResult result = DecodeCursorFile(Directory(2, {{3, 2, 1, png}}), "png.cur");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.frames[0].rgba, rgba);
    EXPECT_EQ(result.frames[0].width, 3);
    EXPECT_EQ(result.frames[0].hotX, 2);
    EXPECT_EQ(result.frames[0].hotY, 1);

    // An icon has no hot spot and points with its centre; of several sizes the one nearest
    // 32 pixels is taken.
    const Bytes small = EncodeCur(Solid(16, 255, 0, 0, 255));
    const Bytes large = EncodeCur(Solid(32, 0, 0, 255, 255));
    // Cutting 22 bytes, the 6 + 16 layout that Directory writes for one entry, leaves just the
    // image data so it can go into a new directory.
    const Bytes smallImage(small.begin() + 22, small.end());
    const Bytes largeImage(large.begin() + 22, large.end());
    result = DecodeCursorFile(Directory(1, {{16, 0, 0, smallImage}, {32, 0, 0, largeImage}}), "two.ico");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.frames[0].width, 32);
    EXPECT_EQ(At(result.frames[0], 0, 0), kBlue);
    // With no hot spot, an icon's point is its centre, 32 / 2 = 16 on each axis.
    EXPECT_EQ(result.frames[0].hotX, 16);
    EXPECT_EQ(result.frames[0].hotY, 16);

    // A hot spot outside the picture is kept on its edge.
    result = DecodeCursorFile(Directory(2, {{16, 40, 3, smallImage}}), "far.cur");
    ASSERT_TRUE(result) << result.error;
    // An x of 40 on a 16-wide picture is pulled back to 15, the last column. The y of 3 is already
    // inside and stays.
    EXPECT_EQ(result.frames[0].hotX, 15);
    EXPECT_EQ(result.frames[0].hotY, 3);
}

TEST(CursorFile, WrittenCursorsReadBack) {
    CursorFrame frame = Solid(24, 10, 20, 30, 255);
    frame.rgba[3] = 0;  // the top-left pixel transparent
    // Row 23, column 23, alpha byte: (24·23 + 23)·4 + 3.
    frame.rgba[4 * 24 * 23 + 4 * 23 + 3] = 200;  // partial alpha at the bottom right
    frame.hotX = 5;
    frame.hotY = 7;
    const CursorFileResult read = DecodeCursorFile(EncodeCur(frame), "w.cur");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.frames[0].rgba, frame.rgba);
    EXPECT_EQ(read.frames[0].hotX, 5);
    EXPECT_EQ(read.frames[0].hotY, 7);

    // Durations are whole jiffies of 1/60 s.
    const CursorFileResult animated =
        DecodeCursorFile(EncodeAni({Solid(16, 255, 0, 0, 255, 100), Solid(16, 0, 255, 0, 255, 50)}), "w.ani");
    ASSERT_TRUE(animated) << animated.error;
    ASSERT_EQ(animated.frames.size(), 2u);
    // 100 ms is 6 jiffies and 50 ms is 3, so both come back exactly.
    EXPECT_EQ(animated.frames[0].durationMs, 100u);
    EXPECT_EQ(animated.frames[1].durationMs, 50u);
    EXPECT_EQ(At(animated.frames[1], 3, 3), kGreen);
}

// An animated cursor of two icon frames with the given header fields and optional tables.
Bytes Ani(uint32_t steps, uint32_t jiffies, uint32_t flags, const Bytes& rates, const Bytes& sequence) {
    Bytes header;
    // A 36-byte header whose second word, 2, matches the two icon chunks below. The flags value of
    // 1 marks icon frames; the "raw bitmap frames" case passes 0 and must fail.
    for (uint32_t v : {36u, 2u, steps, 0u, 0u, 0u, 0u, jiffies, flags}) Put32(header, v);
    Bytes frames;
    PutTag(frames, "fram");
    frames = Join({frames, Chunk("icon", EncodeCur(Solid(8, 255, 0, 0, 255))), Chunk("icon", EncodeCur(Solid(8, 0, 0, 255, 255)))});
    Bytes info;
    PutTag(info, "INFO");
    info = Join({info, Chunk("INAM", {'h', 'o', 'r', 's', 'e'})});
    Bytes body;
    PutTag(body, "ACON");
    // An INFO list comes before the header, so the decoder has to skip chunks it does not need.
    // The rate and seq tables are left out when they are empty.
    body = Join({body, Chunk("LIST", info), Chunk("anih", header), rates.empty() ? Bytes{} : Chunk("rate", rates),
                 sequence.empty() ? Bytes{} : Chunk("seq ", sequence), Chunk("LIST", frames)});
    return Chunk("RIFF", body);
}

Bytes Words(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) Put32(out, v);
    return out;
}

TEST(CursorFile, AnimatedCursorsFollowTheirSequenceAndRates) {
    // Steps show frames 0, 1, 0 for 2, 4 and 6 jiffies.
    CursorFileResult result = DecodeCursorFile(Ani(3, 10, 1, Words({2, 4, 6}), Words({0, 1, 0})), "seq.ani");
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.frames.size(), 3u);
    const Pixel colours[] = {kRed, kBlue, kRed};
    // The rates come back in milliseconds, rounded: 2·1000/60 = 33.3 gives 33, 4 jiffies gives
    // 66.7 and rounds to 67, and 6 jiffies gives 100.
    const uint32_t durations[] = {33, 67, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At(result.frames[i], 0, 0), colours[i]) << i;
        EXPECT_EQ(result.frames[i].durationMs, durations[i]) << i;
    }

    // Without tables: the frames in order at the header's rate (a rate of 0 still moves).
    result = DecodeCursorFile(Ani(2, 0, 1, {}, {}), "plain.ani");
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.frames.size(), 2u);
    EXPECT_EQ(At(result.frames[1], 0, 0), kBlue);
    // A header rate of 0 jiffies is taken as one jiffy, 16.7 ms, which rounds to 17.
    EXPECT_EQ(result.frames[1].durationMs, 17u);
}

TEST(CursorFile, DamagedFilesFailWithTheFileNamed) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const int noMask[4] = {0, 0, 0, 0};
    const uint32_t pixels[4] = {0, 0, 0, 0};
    Bytes wideHeader = Dib(32, {}, pixels, noMask);
    // The width field's two low bytes become 1 and 1, giving 0x0101.
    wideHeader[4] = 1;  // a width of 257
    wideHeader[5] = 1;
    const Case cases[] = {
        {"empty", {}},
        {"no entries", Directory(2, {})},
        {"16-bit pixels", Directory(2, {{2, 0, 0, Dib(16, {}, pixels, noMask)}})},
        {"too wide", Directory(2, {{2, 0, 0, wideHeader}})},
        {"raw bitmap frames", Ani(2, 10, 0, {}, {})},
        {"sequence past the frames", Ani(2, 10, 1, {}, Words({0, 2}))},
        {"no steps", Ani(0, 10, 1, {}, {})},
        {"a damaged step count", Ani(0xFFFFFFF0, 10, 1, {}, {})},
        {"a RIFF of another kind", Chunk("RIFF", {'W', 'A', 'V', 'E'})},
    };
    for (const Case& c : cases) {
        const CursorFileResult result = DecodeCursorFile(c.bytes, "Broken.ani");
        EXPECT_FALSE(result) << c.what;
        // rfind from position 0 checks that the message starts with the file name and a colon.
        EXPECT_EQ(result.error.rfind("Broken.ani: ", 0), 0u) << c.what << ": " << result.error;
    }

    // Every cut-short copy of a good file fails cleanly.
    for (const Bytes& whole : {EncodeCur(Solid(4, 1, 2, 3, 255)), Ani(3, 10, 1, Words({2, 4, 6}), Words({0, 1, 0}))}) {
        ASSERT_TRUE(DecodeCursorFile(whole, "whole"));
        for (size_t size = 0; size < whole.size(); ++size) {
            // Every prefix shorter than the whole file must be rejected, from zero bytes up to one
            // byte short.
            const CursorFileResult cut = DecodeCursorFile(std::span(whole).first(size), "cut");
            EXPECT_FALSE(cut) << "cut to " << size << " of " << whole.size();
        }
    }
}

TEST(CursorFile, CursorFilesAreToldFromPictures) {
    const Bytes rgba(4 * 4, 255);
    const Bytes tga = image::EncodeTga(rgba, 2, 2, false);
    struct Case {
        const char* what;
        Bytes bytes;
        bool cursor;
    };
    const Case cases[] = {
        {"cursor", EncodeCur(Solid(2, 0, 0, 0, 255)), true},
        {"animated cursor", EncodeAni({Solid(2, 0, 0, 0, 255, 10)}), true},
        {"short animated cursor", {'R', 'I', 'F', 'F', 1, 0}, true},
        {"TGA", tga, false},
        {"PNG", image::EncodePng(rgba, 2, 2), false},
        {"wave", Chunk("RIFF", {'W', 'A', 'V', 'E'}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksLikeCursorFile(c.bytes), c.cursor) << c.what;
}

}  // namespace
