/*
 * Helpers that build small TGA, DDS and BMP files and RGBA pixel buffers in memory, byte by byte,
 * so image tests can hand the decoder exact input and compare exact output. Multi-byte header
 * fields are written little-endian with PutLe16 and PutLe32, and Cat joins header, palette and
 * pixel parts into one buffer. The header structs carry defaults for a small picture, so a test
 * sets only the fields it is about. Gradient, OneLevel and MaxDifference serve the round-trip
 * tests that compare decoded pixels with a source picture.
 */
#pragma once
// Small picture files built byte by byte, so each test shows exactly what the reader gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/image/Codecs.h"
#include "platform/image/Image.h"

namespace image::test {

// Pixels written as 0xRRGGBBAA, top row first.
inline Bytes Rgba(std::initializer_list<uint32_t> pixels) {
    // Each pixel gives four bytes R, G, B, A, most significant first: 0xFF0000FF becomes FF 00 00
    // FF.
    Bytes out;
    for (uint32_t p : pixels) {
        out.insert(out.end(), {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16),
                               static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

using detail::PutLe16;
using detail::PutLe32;

inline Bytes Le16s(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values) PutLe16(out, v);
    return out;
}

struct TgaHeader {
    uint8_t imageType = 2;
    uint8_t pixelBits = 24;
    uint8_t descriptor = 0x20;
    int width = 3;
    int height = 2;
    uint8_t colourMapType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    std::string id = "";
};

inline Bytes Tga(const TgaHeader& h, const Bytes& map, const Bytes& data) {
    // Order of the 18-byte TGA header: id length, colour map type, image type, map start and
    // length, map entry size, four zero bytes of origin, width, height, bits per pixel, then
    // descriptor. The id text follows, then map and pixels.
    Bytes out = {static_cast<uint8_t>(h.id.size()), h.colourMapType, h.imageType};
    PutLe16(out, h.mapFirst);
    PutLe16(out, h.mapLength);
    out.push_back(h.mapEntryBits);
    PutLe32(out, 0);  // origin
    PutLe16(out, static_cast<uint32_t>(h.width));
    PutLe16(out, static_cast<uint32_t>(h.height));
    out.push_back(h.pixelBits);
    out.push_back(h.descriptor);
    out.insert(out.end(), h.id.begin(), h.id.end());
    return Cat({out, map, data});
}

// DDS pixel format block.
struct DdsPixels {
    uint32_t flags = 0;
    uint32_t fourCc = 0;
    uint32_t bits = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

constexpr uint32_t kDdsAlphaPixels = 0x1, kDdsAlpha = 0x2, kDdsFourCc = 0x4, kDdsRgb = 0x40,
                   kDdsLuminance = 0x20000;
constexpr uint32_t kDdsCubeMap = 0x200, kDdsVolume = 0x200000;

inline uint32_t FourCc(const char* code) {
    // The first character goes in the low byte, so PutLe32 stores the code's characters in their
    // written order. The code must hold at least four characters.
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24);
}
inline DdsPixels Compressed(const char* code) { return {kDdsFourCc, FourCc(code), 0, {0, 0, 0, 0}}; }

struct DdsHeader {
    int width = 4;
    int height = 4;
    uint32_t mipCount = 0;
    DdsPixels pixels;
    uint32_t caps2 = 0;
    uint32_t headerSize = 124;
};

inline Bytes Dds(const DdsHeader& h, const Bytes& data) {
    Bytes out = {'D', 'D', 'S', ' '};
    PutLe32(out, h.headerSize);
    // The extra flag bit is set only when a mip count is given, so a count of 0 leaves it out.
    PutLe32(out, 0x1007 | (h.mipCount ? 0x20000 : 0));
    PutLe32(out, static_cast<uint32_t>(h.height));
    PutLe32(out, static_cast<uint32_t>(h.width));
    PutLe32(out, 0);  // pitch
    PutLe32(out, 0);  // depth
    PutLe32(out, h.mipCount);
    // 44 zero bytes, then the 32-byte pixel format block.
    out.resize(out.size() + 44);
    PutLe32(out, 32);
    PutLe32(out, h.pixels.flags);
    PutLe32(out, h.pixels.fourCc);
    PutLe32(out, h.pixels.bits);
    for (uint32_t mask : h.pixels.masks) PutLe32(out, mask);
    PutLe32(out, 0x1000);
    PutLe32(out, h.caps2);
    // Three trailing zero words complete the 124-byte header after the magic.
    out.resize(out.size() + 12);
    return Cat({out, data});
}

// A Windows bitmap with a 40-byte info header; `rows` are stored as given (padding included).
inline Bytes Bmp(int width, int height, int bitsPerPixel, const Bytes& rows) {
    Bytes out = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, and the rows start there.
    PutLe32(out, static_cast<uint32_t>(54 + rows.size()));
    PutLe32(out, 0);
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(width));
    // The height is written positive, which the BMP format reads as rows stored bottom-up.
    PutLe32(out, static_cast<uint32_t>(height));
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint32_t>(bitsPerPixel));
    PutLe32(out, 0);  // uncompressed
    PutLe32(out, static_cast<uint32_t>(rows.size()));
    for (int i = 0; i < 4; ++i) PutLe32(out, i < 2 ? 2835 : 0);
    return Cat({out, rows});
}

// A smooth picture with every channel in use, like a rendered frame.
inline Bytes Gradient(int width, int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows x and green follows y, from 0 to 255. Blue follows x + y up to 127, and
            // alpha falls from 255 to 55. The max(1, ...) keeps one-pixel sides from dividing by
            // zero.
            out.insert(out.end(), {static_cast<uint8_t>(x * 255 / std::max(1, width - 1)),
                                   static_cast<uint8_t>(y * 255 / std::max(1, height - 1)),
                                   static_cast<uint8_t>((x + y) * 127 / std::max(1, width + height - 2)),
                                   static_cast<uint8_t>(255 - x * 200 / std::max(1, width - 1))});
        }
    }
    return out;
}

inline Image OneLevel(int width, int height, Bytes rgba) {
    return Image{width, height, PixelFormat::Rgba8, {MipLevel{width, height, std::move(rgba)}}};
}

// Largest difference of any channel of any pixel.
inline int MaxDifference(const Bytes& a, const Bytes& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    // The bytes promote to int before the subtraction, so abs gets a signed difference. A size
    // mismatch fails the test, but only the common length is compared.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace image::test
