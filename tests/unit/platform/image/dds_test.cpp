/*
 * Tests the DDS reader through Decode, on files built with the fixture helpers: DXT1, DXT3 and
 * DXT5 blocks, plain pixels described by channel masks, mip chains, and the error text for files
 * it refuses. Expected pixels are written out in full with Rgba, so each case shows the exact RGBA
 * bytes the decoder must produce. The last tests write pictures with EncodeDds and CompressDxt and
 * read them back. Plain pixels must come back exact, and compressed ones within a tolerance.
 */
#include <gtest/gtest.h>

#include <array>

#include "ImageFixtures.h"
#include "platform/image/Image.h"

namespace image::test {

namespace {

// Colour blocks: end points as 5:6:5 words, then a byte of indices for each row, pixel 0 in
// the low bits. Every row here reads indices 0, 1, 2, 3.
const Bytes kRedBlueFourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
const Bytes kBlueRedThreeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
const Bytes kSolidWhite = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// DXT5 alpha block: two end points and sixteen 3-bit indices.
Bytes AlphaBlock(uint8_t a0, uint8_t a1, const std::array<int, 16>& indices) {
    Bytes out = {a0, a1};
    uint64_t bits = 0;
    // Index i takes bits 3i to 3i+2 of a 48-bit value, which goes out as six bytes, low byte
    // first; for example index 1 at pixel 1 sets bit 3.
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint64_t>(indices[i]) << (3 * i);
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return out;
}

Bytes RepeatRow(const Bytes& row, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Every DDS test decodes under the name Credit.dds, so each error message starts with that name.
DecodeResult DecodeDds(const Bytes& file, DecodeOptions options = {}) { return Decode(file, "Credit.dds", options); }

}  // namespace

TEST(Dds, Dxt1BlocksInFourAndThreeColourMode) {
    // 5x3: the second block is cut to its first column and the last row of blocks to three rows.
    const Bytes file = Dds({.width = 5, .height = 3, .pixels = Compressed("DXT1")}, Cat({kRedBlueFourColour, kBlueRedThreeColour}));
    const DecodeResult result = DecodeDds(file);
    ASSERT_TRUE(result) << result.error;
    // Columns 0 to 3 come from the four-colour block: its two end points and the two colours at
    // thirds between them. Column 4 is the second block's first pixel.
    const Bytes row = Rgba({0xFF0000FF, 0x0000FFFF, 0xAA0055FF, 0x5500AAFF, 0x0000FFFF});
    EXPECT_EQ(result.value->levels[0].data, RepeatRow(row, 3));

    const DecodeResult threeColour = DecodeDds(Dds({.pixels = Compressed("DXT1")}, kBlueRedThreeColour));
    ASSERT_TRUE(threeColour) << threeColour.error;
    // In three-colour mode index 2 is the halfway colour, 0x80 per channel here, and index 3 is
    // transparent black with alpha 0.
    EXPECT_EQ(threeColour.value->levels[0].data,
              RepeatRow(Rgba({0x0000FFFF, 0xFF0000FF, 0x800080FF, 0x00000000}), 4));
}

TEST(Dds, Dxt3ExplicitAlphaAndAlwaysFourColours) {
    const Bytes alpha = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};  // 0, 1, ... 15
    const DecodeResult result = DecodeDds(Dds({.pixels = Compressed("DXT3")}, Cat({alpha, kBlueRedThreeColour})));
    ASSERT_TRUE(result) << result.error;
    const uint32_t colours[4] = {0x0000FF00, 0xFF000000, 0x5500AA00, 0xAA005500};
    Bytes expected;
    // DXT3 stores 4 bits of alpha per pixel, and multiplying by 17 widens 0..15 to 0..255. Its
    // colour block uses four colours whatever the order of the end points.
    for (int i = 0; i < 16; ++i) expected = Cat({expected, Rgba({colours[i % 4] | static_cast<uint32_t>(i * 17)})});
    EXPECT_EQ(result.value->levels[0].data, expected);
}

TEST(Dds, Dxt5InterpolatedAlphaInBothModes) {
    const std::array<int, 16> indices = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    const Bytes eightValues = Cat({AlphaBlock(140, 0, indices), kSolidWhite});  // 140, 0, 120 ... 20
    const Bytes sixValues = Cat({AlphaBlock(0, 200, indices), kSolidWhite});    // 0, 200, 40 ... 160, 0, 255
    const DecodeResult result =
        DecodeDds(Dds({.width = 8, .height = 4, .pixels = Compressed("DXT5")}, Cat({eightValues, sixValues})));
    ASSERT_TRUE(result) << result.error;

    // A first end point above the second gives eight values with six steps between them; otherwise
    // there are six values and then 0 and 255. For example, 140 and 0 give 6 * 140 / 7 = 120 for
    // index 2.
    const int values[2][8] = {{140, 0, 120, 100, 80, 60, 40, 20}, {0, 200, 40, 80, 120, 160, 0, 255}};
    const Bytes& pixels = result.value->levels[0].data;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const size_t at = static_cast<size_t>(y * 8 + x) * 4;
            EXPECT_EQ(pixels[at], 255);
            // x / 4 picks the block, and x % 4 with y picks the pixel's index. Red is 255 in every
            // pixel because of the white colour block.
            EXPECT_EQ(pixels[at + 3], values[x / 4][indices[y * 4 + x % 4]]) << x << "," << y;
        }
    }
}

TEST(Dds, PlainPixelsFollowTheirMasks) {
    struct Case {
        const char* name;
        DdsPixels pixels;
        Bytes data;
        Bytes expected;
    };
    // Each case is a 2 by 1 picture. Narrow channels are scaled to 0..255: in R5G6B5, green 32 of
    // 63 gives 0x82 and blue 16 of 31 gives 0x84, and in A4R4G4B4 each 4-bit value is multiplied
    // by 17. An alpha mask counts only with an alpha flag, and luminance fills red, green and blue
    // alike.
    const uint32_t rgba = kDdsRgb | kDdsAlphaPixels;
    const Case cases[] = {
        {"A8R8G8B8", {rgba, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, {0, 0, 0xFF, 0xFF, 0x33, 0x22, 0x11, 0x80},
         Rgba({0xFF0000FF, 0x11223380})},
        {"X8R8G8B8 (alpha mask without the alpha flag)", {kDdsRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
         {0, 0, 0xFF, 0x00, 0x33, 0x22, 0x11, 0x00}, Rgba({0xFF0000FF, 0x112233FF})},
        {"A8B8G8R8", {rgba, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, {0xFF, 0, 0, 0xFF, 0x11, 0x22, 0x33, 0x80},
         Rgba({0xFF0000FF, 0x11223380})},
        {"R8G8B8", {kDdsRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, {0, 0, 0xFF, 0x33, 0x22, 0x11},
         Rgba({0xFF0000FF, 0x112233FF})},
        {"R5G6B5", {kDdsRgb, 0, 16, {0xF800, 0x07E0, 0x001F, 0}}, Le16s({0xF800, 0x0410}), Rgba({0xFF0000FF, 0x008284FF})},
        {"A1R5G5B5", {rgba, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}}, Le16s({0xFC00, 0x001F}),
         Rgba({0xFF0000FF, 0x0000FF00})},
        {"A4R4G4B4", {rgba, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}}, Le16s({0xFF00, 0x8421}),
         Rgba({0xFF0000FF, 0x44221188})},
        {"L8", {kDdsLuminance, 0, 8, {0xFF, 0, 0, 0}}, {0xFF, 0x40}, Rgba({0xFFFFFFFF, 0x404040FF})},
        {"A8L8", {kDdsLuminance | kDdsAlphaPixels, 0, 16, {0xFF, 0, 0, 0xFF00}}, {0xFF, 0x80, 0x40, 0xFF},
         Rgba({0xFFFFFF80, 0x404040FF})},
        {"A8", {kDdsAlpha, 0, 8, {0, 0, 0, 0xFF}}, {0x80, 0xFF}, Rgba({0x00000080, 0x000000FF})},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodeDds(Dds({.width = 2, .height = 1, .pixels = c.pixels}, c.data));
        ASSERT_TRUE(result) << c.name << ": " << result.error;
        EXPECT_EQ(result.value->levels[0].data, c.expected) << c.name;
    }
}

TEST(Dds, MipLevelsHalveDownToOnePixel) {
    const DdsPixels a8r8g8b8 = {kDdsRgb | kDdsAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    // For 4x2 the levels take 32 bytes, then 8 for 2x1 and 4 for 1x1. The last word, read
    // little-endian, is A 0x60, R 0x50, G 0x40, B 0x30.
    const Bytes levels = Cat({Bytes(4 * 2 * 4, 0x10), Bytes(2 * 4, 0x20), {0x30, 0x40, 0x50, 0x60}});
    const DecodeResult plain = DecodeDds(Dds({.width = 4, .height = 2, .mipCount = 3, .pixels = a8r8g8b8}, levels));
    ASSERT_TRUE(plain) << plain.error;
    ASSERT_EQ(plain.value->MipCount(), 3);
    EXPECT_EQ(plain.value->levels[1].width, 2);
    EXPECT_EQ(plain.value->levels[1].height, 1);
    EXPECT_EQ(plain.value->levels[2].data, Rgba({0x50403060}));

    // 8x8 DXT1: 4 blocks, then one block for each of 4x4, 2x2 and 1x1.
    const Bytes blocks = RepeatRow(kRedBlueFourColour, 7);
    const Bytes file = Dds({.width = 8, .height = 8, .mipCount = 4, .pixels = Compressed("DXT1")}, blocks);
    const DecodeResult kept = DecodeDds(file, {.keepCompressed = true});
    ASSERT_TRUE(kept) << kept.error;
    EXPECT_EQ(kept.value->format, PixelFormat::Dxt1);
    const int sides[] = {8, 4, 2, 1};
    // Levels under 4 pixels still take a whole 8-byte block.
    const size_t sizes[] = {32, 8, 8, 8};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(kept.value->levels[level].width, sides[level]);
        EXPECT_EQ(kept.value->levels[level].data.size(), sizes[level]);
    }
    EXPECT_EQ(kept.value->levels[3].data, kRedBlueFourColour);

    const DecodeResult expanded = DecodeDds(file);
    ASSERT_TRUE(expanded) << expanded.error;
    EXPECT_EQ(expanded.value->format, PixelFormat::Rgba8);
    EXPECT_EQ(expanded.value->levels[3].data, Rgba({0xFF0000FF}));
    // Converting the kept blocks later gives the same pixels as decoding straight to RGBA.
    EXPECT_EQ(ToRgba8(*kept.value).levels[2].data, expanded.value->levels[2].data);

    // A count of zero means one level.
    const DecodeResult single = DecodeDds(Dds({.width = 8, .height = 8, .pixels = Compressed("DXT1")}, blocks));
    ASSERT_TRUE(single) << single.error;
    EXPECT_EQ(single.value->MipCount(), 1);
}

TEST(Dds, RefusedAndDamagedFilesSayWhy) {
    struct Case {
        const char* error;
        Bytes file;
    };
    const DdsPixels dxt1 = Compressed("DXT1");
    // A default file cut to 50 bytes, while the header needs 128: the 4-byte magic plus 124.
    Bytes shortHeader = Dds({}, {});
    shortHeader.resize(50);
    // Each error is checked word for word. An 8x8 DXT1 level 0 takes 32 of the 36 bytes, which
    // leaves 4 for the 8 that the 4x4 level needs. A 4x4 picture has levels 4, 2 and 1, hence at
    // most 3.
    const Case cases[] = {
        {"cube maps are not supported", Dds({.pixels = dxt1, .caps2 = kDdsCubeMap | 0xFC00}, Bytes(48, 0))},
        {"volume textures are not supported", Dds({.pixels = dxt1, .caps2 = kDdsVolume}, Bytes(8, 0))},
        {"the DX10 extended header is not supported", Dds({.pixels = Compressed("DX10")}, Bytes(40, 0))},
        {"unsupported compressed format 'DXT2' (premultiplied alpha)", Dds({.pixels = Compressed("DXT2")}, Bytes(16, 0))},
        {"unsupported compressed format 'ATI2'", Dds({.pixels = Compressed("ATI2")}, Bytes(16, 0))},
        {"unsupported compressed format 36", Dds({.pixels = {kDdsFourCc, 36, 0, {}}}, Bytes(128, 0))},
        {"bad header size 100", Dds({.pixels = dxt1, .headerSize = 100}, Bytes(8, 0))},
        {"truncated header: 50 of 128 bytes", shortHeader},
        {"empty picture (0x4)", Dds({.width = 0, .pixels = dxt1}, {})},
        {"picture too large (4x40000)", Dds({.height = 40000, .pixels = dxt1}, {})},
        {"5 mip levels declared, but a 4x4 picture has at most 3", Dds({.mipCount = 5, .pixels = dxt1}, Bytes(40, 0))},
        {"unsupported pixel format (flags 0x0)", Dds({}, Bytes(64, 0))},
        {"unsupported pixel size of 12 bits", Dds({.pixels = {kDdsRgb, 0, 12, {0xF00, 0xF0, 0xF, 0}}}, Bytes(64, 0))},
        {"channel mask 0x00ff0000 does not fit in 16-bit pixels",
         Dds({.pixels = {kDdsRgb, 0, 16, {0xFF0000, 0xFF00, 0xFF, 0}}}, Bytes(64, 0))},
        {"the pixel format has no channel masks", Dds({.pixels = {kDdsRgb, 0, 32, {}}}, Bytes(64, 0))},
        {"truncated data: mip level 1 needs 8 bytes, 4 left",
         Dds({.width = 8, .height = 8, .mipCount = 2, .pixels = dxt1}, Bytes(36, 0))},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodeDds(c.file);
        ASSERT_FALSE(result) << c.error;
        EXPECT_EQ(result.error, std::string("Credit.dds: ") + c.error);
    }
}

TEST(Dds, WriterAndCompressorRoundTrip) {
    // A width of 61 gives mip levels that do not halve evenly.
    Image source = OneLevel(61, 30, Gradient(61, 30));
    ASSERT_TRUE(GenerateMipChain(source));

    const DecodeResult plain = DecodeDds(EncodeDds(source));
    ASSERT_TRUE(plain) << plain.error;
    ASSERT_EQ(plain.value->MipCount(), source.MipCount());
    for (int level = 0; level < source.MipCount(); ++level) {
        // Plain pixels come back byte for byte at every level.
        EXPECT_EQ(plain.value->levels[level].data, source.levels[level].data) << level;
    }

    // DXT1 has no alpha for this picture to keep; its opacity is tested on its own.
    for (PixelFormat format : {PixelFormat::Dxt3, PixelFormat::Dxt5}) {
        const Image compressed = CompressDxt(source, format);
        const DecodeResult kept = DecodeDds(EncodeDds(compressed), {.keepCompressed = true});
        ASSERT_TRUE(kept) << kept.error;
        EXPECT_EQ(kept.value->format, format);
        // With keepCompressed the blocks of the smallest level read back unchanged.
        EXPECT_EQ(kept.value->levels.back().data, compressed.levels.back().data);
        const Image decoded = ToRgba8(compressed);
        // Block compression loses detail, so each channel may differ from the source by up to 12.
        EXPECT_LE(MaxDifference(decoded.levels[0].data, source.levels[0].data), 12);
    }
}

TEST(Dds, Dxt1CompressionKeepsOpaquePicturesOpaque) {
    // Nearly flat blocks, whose end points round to the same 5:6:5 colour.
    Bytes rgba;
    // Pixels alternate between the opaque colours 0xFF0000 and 0xFE0101.
    for (int i = 0; i < 64; ++i) rgba = Cat({rgba, Rgba({i % 2 ? 0xFE0101FFu : 0xFF0000FFu})});
    const Image decoded = ToRgba8(CompressDxt(OneLevel(8, 8, rgba), PixelFormat::Dxt1));
    for (size_t i = 0; i < decoded.levels[0].data.size(); i += 4) {
        // Equal 5:6:5 end points would select three-colour mode, where index 3 is transparent, so
        // every alpha must still be 255 and red must stay near full.
        EXPECT_EQ(decoded.levels[0].data[i + 3], 255) << i / 4;
        EXPECT_GE(decoded.levels[0].data[i], 0xF0) << i / 4;
    }
}

}  // namespace image::test
