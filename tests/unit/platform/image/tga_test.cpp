/*
 * Checks the TGA reader against hand-built files. Each readable variant must give the same 3x2
 * RGBA picture, whatever its pixel size, origin corner, colour map or run-length coding. Each
 * damaged file must fail with an exact message after the file name, and the writer's raw and RLE
 * output must read back unchanged. Files come from the Tga helper, which takes header fields,
 * colour map bytes and image data. The error cases show that fields left out give a 3x2, 24-bit
 * true-colour picture.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "platform/image/Image.h"

namespace image::test {

namespace {

// Stored colours, blue first as TGA keeps them.
const Bytes R = {0x00, 0x00, 0xFF}, G = {0x00, 0xFF, 0x00}, B = {0xFF, 0x00, 0x00};
const Bytes W = {0xFF, 0xFF, 0xFF}, K = {0x00, 0x00, 0x00}, Y = {0x00, 0xFF, 0xFF};

// Appends an alpha byte to a stored colour, making a 32-bit blue-green-red-alpha pixel or map
// entry.
Bytes A(const Bytes& bgr, uint8_t alpha) { return Cat({bgr, {alpha}}); }

// The 3x2 picture most cases store: red, green, blue over white, black, yellow.
const Bytes kPicture = Rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0xFFFF00FF});
// The same with a transparent black.
const Bytes kClearBlack = Rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x00000000, 0xFFFF00FF});
// 16-bit words of the picture with the alpha bit set on all but black.
const Bytes kWords16 = Le16s({0xFC00, 0x83E0, 0x801F, 0xFFFF, 0x0000, 0xFFE0});

// One case: its name (a trace label, or in the error test the exact message expected after the
// file name), the file, and the pixels expected, which the error test leaves empty.
struct Case {
    const char* name;
    Bytes file;
    Bytes expected;
};

}  // namespace

// In the descriptor byte, 0x20 puts the first stored row at the top and 0x10 puts the first pixel
// at the right. Each origin therefore stores the same picture in a different order: bottom-right
// stores the bottom row first, right to left. The low four bits give the alpha bits per pixel, 8
// or 1 here.
TEST(Tga, EveryVariantDecodesToTheSamePixels) {
    // With no alpha bits declared, 32-bit alpha is used only when some pixel has a nonzero alpha;
    // all zeros means opaque. The 16-bit alpha bit is ignored unless declared. 15-bit words are
    // the 16-bit ones with that top bit cleared, and come out opaque even with 0x21. With mapFirst
    // 10, indices 10 to 15 name map entries 0 to 5.
    const Case cases[] = {
        {"24-bit, top-left", Tga({.descriptor = 0x20}, {}, Cat({R, G, B, W, K, Y})), kPicture},
        {"24-bit, bottom-left", Tga({.descriptor = 0x00}, {}, Cat({W, K, Y, R, G, B})), kPicture},
        {"24-bit, bottom-right", Tga({.descriptor = 0x10}, {}, Cat({Y, K, W, B, G, R})), kPicture},
        {"32-bit with alpha, bottom-left",
         Tga({.pixelBits = 32, .descriptor = 0x08}, {},
             Cat({A(W, 0xFF), A(K, 0x00), A(Y, 0xFF), A(R, 0xFF), A(G, 0x80), A(B, 0xFF)})),
         Rgba({0xFF0000FF, 0x00FF0080, 0x0000FFFF, 0xFFFFFFFF, 0x00000000, 0xFFFF00FF})},
        {"32-bit, alpha undeclared and empty",
         Tga({.pixelBits = 32, .descriptor = 0x20}, {}, Cat({A(R, 0), A(G, 0), A(B, 0), A(W, 0), A(K, 0), A(Y, 0)})),
         kPicture},
        {"32-bit, alpha undeclared but used",
         Tga({.pixelBits = 32, .descriptor = 0x20}, {},
             Cat({A(R, 0xFF), A(G, 0xFF), A(B, 0xFF), A(W, 0xFF), A(K, 0), A(Y, 0xFF)})),
         kClearBlack},
        {"16-bit with the alpha bit declared", Tga({.pixelBits = 16, .descriptor = 0x21}, {}, kWords16), kClearBlack},
        {"16-bit, alpha bit undeclared", Tga({.pixelBits = 16, .descriptor = 0x20}, {}, kWords16), kPicture},
        {"15-bit", Tga({.pixelBits = 15, .descriptor = 0x21}, {}, Le16s({0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x7FE0})),
         kPicture},
        {"8-bit grey, bottom-left", Tga({.imageType = 3, .pixelBits = 8, .descriptor = 0x00}, {}, {0xC0, 0xFF, 0x20, 0x00, 0x40, 0x80}),
         Rgba({0x000000FF, 0x404040FF, 0x808080FF, 0xC0C0C0FF, 0xFFFFFFFF, 0x202020FF})},
        {"16-bit grey with alpha",
         Tga({.imageType = 3, .pixelBits = 16, .descriptor = 0x28}, {},
             {0x00, 0xFF, 0x40, 0x80, 0x80, 0xFF, 0xC0, 0xFF, 0xFF, 0x00, 0x20, 0xFF}),
         Rgba({0x000000FF, 0x40404080, 0x808080FF, 0xC0C0C0FF, 0xFFFFFF00, 0x202020FF})},
        {"colour-mapped, 24-bit map, bottom-left, with an id field",
         Tga({.imageType = 1, .pixelBits = 8, .descriptor = 0x00, .colourMapType = 1, .mapLength = 6,
              .mapEntryBits = 24, .id = "abc"},
             Cat({Y, K, W, B, G, R}), {2, 1, 0, 5, 4, 3}),
         kPicture},
        {"colour-mapped, 32-bit map starting at entry 10",
         Tga({.imageType = 1, .pixelBits = 8, .descriptor = 0x28, .colourMapType = 1, .mapFirst = 10, .mapLength = 6,
              .mapEntryBits = 32},
             Cat({A(R, 0xFF), A(G, 0xFF), A(B, 0xFF), A(W, 0xFF), A(K, 0), A(Y, 0xFF)}), {10, 11, 12, 13, 14, 15}),
         kClearBlack},
        {"colour-mapped, 16-bit map and 16-bit indices",
         Tga({.imageType = 1, .pixelBits = 16, .descriptor = 0x21, .colourMapType = 1, .mapLength = 6,
              .mapEntryBits = 16},
             kWords16, Le16s({0, 1, 2, 3, 4, 5})),
         kClearBlack},
        {"RLE 24-bit, a run across the row end, bottom-left",
         Tga({.imageType = 10, .descriptor = 0x00}, {}, Cat({{0x81}, W, {0x82}, R, {0x00}, G})),
         Rgba({0xFF0000FF, 0xFF0000FF, 0x00FF00FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF})},
        {"RLE 32-bit, a raw packet across the row end",
         Tga({.imageType = 10, .pixelBits = 32, .descriptor = 0x28}, {},
             Cat({{0x03}, A(R, 0xFF), A(G, 0xFF), A(B, 0xFF), A(W, 0xFF), {0x01}, A(K, 0), A(Y, 0xFF)})),
         kClearBlack},
        {"RLE 8-bit grey", Tga({.imageType = 11, .pixelBits = 8}, {}, {0x82, 0x40, 0x02, 0x80, 0xC0, 0xFF}),
         Rgba({0x404040FF, 0x404040FF, 0x404040FF, 0x808080FF, 0xC0C0C0FF, 0xFFFFFFFF})},
        {"RLE colour-mapped",
         Tga({.imageType = 9, .pixelBits = 8, .colourMapType = 1, .mapLength = 2, .mapEntryBits = 24}, Cat({R, W}),
             {0x83, 0x00, 0x01, 0x01, 0x00}),
         Rgba({0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF})},
        {"RLE packet running past the last pixel", Tga({.imageType = 10}, {}, Cat({{0xFF}, R})),
         Rgba({0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF})},
    };
    // An RLE header with the top bit set repeats one pixel (low seven bits + 1) times; otherwise
    // that many raw pixels follow. Packets may cross a row end. In the bottom-left case, 0x81 W,
    // 0x82 R and 0x00 G give W W R under R R G. 0xFF asks for 128 pixels, of which only 6 fit, and
    // the rest are dropped without error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult result = Decode(c.file, "Gate_bg.tga");
        ASSERT_TRUE(result) << result.error;
        const Image& image = *result.value;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.format, PixelFormat::Rgba8);
        ASSERT_EQ(image.MipCount(), 1);
        EXPECT_EQ(image.levels[0].data, c.expected);
    }
}

TEST(Tga, DamagedHeadersAndDataAreNamedInTheError) {
    // The 8-byte id field is cut to 20 bytes, which leaves 2 of its 8 bytes after the 18-byte
    // header.
    Bytes shortId = Tga({.id = "abcdefgh"}, {}, {});
    shortId.resize(20);
    // The counts follow from the default picture. Six 3-byte pixels need 18 image bytes, and six
    // 24-bit map entries need 18 map bytes; 17 image bytes, or the 5 index bytes read as the map,
    // are given. In the RLE packet case, 0x81 W covers pixels 0 and 1, then raw packet 0x03 needs
    // four pixels but only R and G follow. The million-pixel file is reported by its byte count.
    const Case cases[] = {
        {"truncated header: 0 of 18 bytes", {}, {}},
        {"unsupported TGA image type 5", Tga({.imageType = 5}, {}, Cat({R, G, B, W, K, Y})), {}},
        {"bad colour map type 2", Tga({.colourMapType = 2}, {}, Cat({R, G, B, W, K, Y})), {}},
        {"empty picture (0x2)", Tga({.width = 0}, {}, {}), {}},
        {"picture too large (20000x2)", Tga({.width = 20000}, {}, {}), {}},
        {"unsupported pixel size of 12 bits for a true-colour picture", Tga({.pixelBits = 12}, {}, {}), {}},
        {"unsupported pixel size of 24 bits for a grey picture", Tga({.imageType = 3}, {}, {}), {}},
        {"colour-mapped picture without a colour map", Tga({.imageType = 1, .pixelBits = 8}, {}, {0, 0, 0, 0, 0, 0}), {}},
        {"unsupported colour map entry size of 8 bits",
         Tga({.imageType = 1, .pixelBits = 8, .colourMapType = 1, .mapLength = 1, .mapEntryBits = 8}, {0}, {}), {}},
        {"colour index 7 at pixel 2 is outside the colour map (entries 0 to 5)",
         Tga({.imageType = 1, .pixelBits = 8, .colourMapType = 1, .mapLength = 6, .mapEntryBits = 24},
             Cat({R, G, B, W, K, Y}), {0, 1, 7, 3, 4, 5}),
         {}},
        {"truncated colour map: 5 of 18 bytes",
         Tga({.imageType = 1, .pixelBits = 8, .colourMapType = 1, .mapLength = 6, .mapEntryBits = 24}, {}, {1, 2, 3, 4, 5}),
         {}},
        {"truncated image identification field", shortId, {}},
        {"truncated image data: 17 of 18 bytes", Tga({}, {}, Bytes(17, 0)), {}},
        {"truncated RLE packet at pixel 2", Tga({.imageType = 10}, {}, Cat({{0x81}, W, {0x03}, R, G})), {}},
        {"truncated RLE data at pixel 2 of 6", Tga({.imageType = 10}, {}, Cat({{0x81}, W})), {}},
        {"truncated RLE data: 4 bytes cannot hold 1000000 pixels",
         Tga({.imageType = 10, .width = 1000, .height = 1000}, {}, Cat({{0x81}, W})), {}},
    };
    for (const Case& c : cases) {
        // The .tga name sends contents that match no other format to the TGA reader, whose message
        // follows the name.
        const DecodeResult result = Decode(c.file, "Gate_bg.tga");
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error, std::string("Gate_bg.tga: ") + c.name);
    }
}

TEST(Tga, WriterRoundTripsWithAndWithoutRle) {
    // Runs longer than a packet, a run at a row end and single pixels between runs.
    const int width = 300, height = 3;
    Bytes rgba = Gradient(width, height);
    // Row 1 starts with 200 copies of one colour, longer than the 128 pixels one RLE packet can
    // hold.
    for (int x = 0; x < 200; ++x) std::copy_n(kPicture.begin(), 4, rgba.begin() + (width + x) * 4);
    // Row 2 ends with 10 copies of another colour, a run that stops exactly at the row end.
    for (int x = 290; x < width; ++x) std::copy_n(kPicture.begin() + 4, 4, rgba.begin() + (2 * width + x) * 4);

    const Bytes raw = EncodeTga(rgba, width, height, false);
    const Bytes rle = EncodeTga(rgba, width, height, true);
    // 18 header bytes plus 4 bytes a pixel: the raw writer stores 32-bit pixels with no id field
    // or colour map.
    EXPECT_EQ(raw.size(), 18u + rgba.size());
    EXPECT_LT(rle.size(), raw.size());
    for (const Bytes* file : {&raw, &rle}) {
        const DecodeResult result = Decode(*file, "shot.tga");
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.value->width, width);
        EXPECT_EQ(result.value->levels[0].data, rgba);
    }
}

}  // namespace image::test
