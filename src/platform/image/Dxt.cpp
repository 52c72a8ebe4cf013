// S3TC blocks: our decoder (stb has none) and stb_dxt as the encoder. Colours between the
// end points are rounded to the nearest value.
#include <stb/stb_dxt.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/image/Codecs.h"

namespace image::detail {

namespace {

// Pixel i of a block lies at row i / 4, column i % 4. The decoders write in that order,
// GatherBlock fills it the same way, and DecodeDxtLevel copies 16 bytes per row.
constexpr int kBlockPixels = 16;

struct Colour {
    int r, g, b, a;
};

// Repeats the top bits of each field in the low bits so that 0 stays 0 and the maximum becomes
// 255: r = 31 gives 248 | 7 = 255, g = 63 gives 252 | 3 = 255.
Colour From565(uint16_t v) {
    const int r = (v >> 11) & 31;
    const int g = (v >> 5) & 63;
    const int b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

// A weighted mean rounded to nearest by adding half the total before dividing; red 255 and 0 with
// weights 2 and 1 give (510 + 1) / 3 = 170. Alpha is always opaque.
Colour Mix(const Colour& a, int weightA, const Colour& b, int weightB) {
    const int total = weightA + weightB;
    const auto mix = [&](int x, int y) { return (x * weightA + y * weightB + total / 2) / total; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

// DXT1 blocks whose first end point is not above the second have three colours and a
// transparent black; DXT3 and DXT5 colour blocks always have four.
void DecodeColourBlock(const uint8_t* block, bool threeColourAllowed, uint8_t* rgba) {
    const uint16_t value0 = Le16(block);
    const uint16_t value1 = Le16(block + 2);
    Colour palette[4] = {From565(value0), From565(value1), {}, {}};
    // Equal end points in DXT1 take the three-colour branch; DXT3 and DXT5 pass false and always
    // get four colours.
    if (!threeColourAllowed || value0 > value1) {
        palette[2] = Mix(palette[0], 2, palette[1], 1);
        palette[3] = Mix(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = Mix(palette[0], 1, palette[1], 1);
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits per pixel, pixel 0 in the lowest bits: a first index byte of 0xE4 gives pixels 0 to
    // 3 the entries 0, 1, 2, 3.
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < kBlockPixels; ++i) {
        const Colour& c = palette[(indices >> (2 * i)) & 3];
        uint8_t* out = rgba + i * 4;
        out[0] = static_cast<uint8_t>(c.r);
        out[1] = static_cast<uint8_t>(c.g);
        out[2] = static_cast<uint8_t>(c.b);
        out[3] = static_cast<uint8_t>(c.a);
    }
}

// Four bits per pixel, low nibble first in each byte; multiplying by 17 maps 0 to 0 and 15 to 255.
// Only alpha is written.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t* rgba) {
    for (int i = 0; i < kBlockPixels; ++i) {
        const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        rgba[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
    }
}

// When a0 > a1 there are six blends between the end points. Otherwise there are four, and entries
// 6 and 7 keep the preset 0 and 255. With a0 = 255, a1 = 0, entry 2 is (6 * 255 + 3) / 7 = 219.
void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t* rgba) {
    const int a0 = block[0];
    const int a1 = block[1];
    int values[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    const int steps = a0 > a1 ? 7 : 5;
    for (int i = 1; i < steps; ++i) values[i + 1] = ((steps - i) * a0 + i * a1 + steps / 2) / steps;
    uint64_t bits = 0;
    // Gathers the 48 index bits of bytes 2 to 7, little-endian, so that pixel i is bits 3i to 3i +
    // 2.
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < kBlockPixels; ++i) rgba[i * 4 + 3] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
}

// The 4x4 block at (blockX, blockY), edge pixels repeated where the block overhangs.
void GatherBlock(std::span<const uint8_t> rgba, int width, int height, int blockX, int blockY, uint8_t* block) {
    // Needs width and height of at least 1. For width 6, block 1 reads columns 4, 5, 5, 5.
    for (int y = 0; y < 4; ++y) {
        const int sourceY = std::min(blockY * 4 + y, height - 1);
        for (int x = 0; x < 4; ++x) {
            const int sourceX = std::min(blockX * 4 + x, width - 1);
            std::memcpy(block + (y * 4 + x) * 4, &rgba[(static_cast<size_t>(sourceY) * width + sourceX) * 4], 4);
        }
    }
}

void PutExplicitAlpha(const uint8_t* pixels, uint8_t* out) {
    // Cleared first because the nibbles are ORed in.
    std::memset(out, 0, 8);
    for (int i = 0; i < kBlockPixels; ++i) {
        // Rounds alpha to the nearest of 16 steps: 128 gives (1920 + 127) / 255 = 8, which
        // DecodeExplicitAlpha turns back into 136.
        const int nibble = (pixels[i * 4 + 3] * 15 + 127) / 255;
        out[i / 2] |= static_cast<uint8_t>(nibble << (4 * (i & 1)));
    }
}

void CompressBlock(PixelFormat format, const uint8_t* pixels, uint8_t* out) {
    switch (format) {
        case PixelFormat::Dxt1:
            // stb orders the end points so that its blocks never use the transparent index.
            stb_compress_dxt_block(out, pixels, 0, STB_DXT_HIGHQUAL);
            break;
        case PixelFormat::Dxt3:
            PutExplicitAlpha(pixels, out);
            // DXT3 puts the 8 alpha bytes first and stb's 8-byte colour block after them, the
            // layout DecodeDxtBlock reads.
            stb_compress_dxt_block(out + 8, pixels, 0, STB_DXT_HIGHQUAL);
            break;
        case PixelFormat::Dxt5:
            // With its alpha flag set, stb writes the whole 16-byte block, interpolated alpha
            // included.
            stb_compress_dxt_block(out, pixels, 1, STB_DXT_HIGHQUAL);
            break;
        case PixelFormat::Rgba8:
            assert(false && "not a block format");
            break;
    }
}

}  // namespace

// Rounds up, with at least one block: size 5 gives 2, size 0 gives 1.
int BlocksAcross(int size) { return std::max(1, (size + 3) / 4); }

// Every format other than Dxt1 gets 16.
size_t DxtBlockBytes(PixelFormat format) { return format == PixelFormat::Dxt1 ? 8 : 16; }

void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t rgba[64]) {
    switch (format) {
        case PixelFormat::Dxt1:
            DecodeColourBlock(block, true, rgba);
            break;
        case PixelFormat::Dxt3:
            // Colour goes first because it writes alpha 255 into every pixel, which the alpha
            // decoder then overwrites.
            DecodeColourBlock(block + 8, false, rgba);
            DecodeExplicitAlpha(block, rgba);
            break;
        case PixelFormat::Dxt5:
            DecodeColourBlock(block + 8, false, rgba);
            DecodeInterpolatedAlpha(block, rgba);
            break;
        case PixelFormat::Rgba8:
            assert(false && "not a block format");
            break;
    }
}

// Blocks are consumed in order, a row of blocks at a time. Pixels past the edge are dropped: for
// width 6, block column 1 copies min(4, 2) = 2 pixels per row, and rows stop at height.
Bytes DecodeDxtLevel(PixelFormat format, std::span<const uint8_t> blocks, int width, int height) {
    assert(blocks.size() >= LevelByteSize(format, width, height));
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    const size_t blockBytes = DxtBlockBytes(format);
    const uint8_t* block = blocks.data();
    uint8_t pixels[kBlockPixels * 4];
    for (int by = 0; by < BlocksAcross(height); ++by) {
        for (int bx = 0; bx < BlocksAcross(width); ++bx, block += blockBytes) {
            DecodeDxtBlock(format, block, pixels);
            const int columns = std::min(4, width - bx * 4);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                const size_t target = (static_cast<size_t>(by * 4 + y) * width + bx * 4) * 4;
                std::memcpy(&rgba[target], pixels + y * 16, static_cast<size_t>(columns) * 4);
            }
        }
    }
    return rgba;
}

Bytes CompressDxtLevel(PixelFormat format, std::span<const uint8_t> rgba, int width, int height) {
    // Output holds exactly LevelByteSize bytes. Each block is gathered with its edge pixels
    // repeated, then compressed straight into its place.
    Bytes blocks(LevelByteSize(format, width, height));
    const size_t blockBytes = DxtBlockBytes(format);
    uint8_t* out = blocks.data();
    uint8_t pixels[kBlockPixels * 4];
    for (int by = 0; by < BlocksAcross(height); ++by) {
        for (int bx = 0; bx < BlocksAcross(width); ++bx, out += blockBytes) {
            GatherBlock(rgba, width, height, bx, by, pixels);
            CompressBlock(format, pixels, out);
        }
    }
    return blocks;
}

}  // namespace image::detail

namespace image {

size_t LevelByteSize(PixelFormat format, int width, int height) {
    // Block formats count whole blocks: a 5x3 picture needs 2 x 1 blocks, 16 bytes in Dxt1 and 32
    // in Dxt5.
    if (format == PixelFormat::Rgba8) return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return static_cast<size_t>(detail::BlocksAcross(width)) * static_cast<size_t>(detail::BlocksAcross(height)) *
           detail::DxtBlockBytes(format);
}

}  // namespace image
