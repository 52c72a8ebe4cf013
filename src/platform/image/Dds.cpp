// DDS: DXT1/3/5 blocks and plain pixels described by their channel masks, with mip levels.
// Cube maps, volume textures and the DX10 header are refused by name.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/image/Codecs.h"
#include "platform/sys/Log.h"

namespace image {

namespace {

using detail::Failure;
using detail::Le32;
using detail::PutLe32;
using detail::Success;
using platform::Format;

// File offsets of the fields below are the header offset plus 4, since the 4-byte signature comes
// first.
constexpr size_t kHeaderSize = 128;  // the signature and the 124-byte header
constexpr uint32_t kDeclaredHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

// Header flags.
constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
constexpr uint32_t kMipMapCount = 0x20000, kLinearSize = 0x80000, kDepth = 0x800000;
// Pixel format flags.
constexpr uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40, kLuminance = 0x20000;
// Caps.
constexpr uint32_t kComplex = 0x8, kTexture = 0x1000, kMipMap = 0x400000;
constexpr uint32_t kCubeMap = 0x200, kVolume = 0x200000;

// Packs the characters with the first in the low byte, matching Le32 of the same four bytes in a
// file.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return static_cast<uint32_t>(code[0]) | (static_cast<uint32_t>(code[1]) << 8) |
           (static_cast<uint32_t>(code[2]) << 16) | (static_cast<uint32_t>(code[3]) << 24);
}

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
};

struct DdsLayout {
    int width = 0;
    int height = 0;
    int mipCount = 1;
    PixelFormat stored = PixelFormat::Rgba8;
    // Plain pixels only.
    int bytesPerPixel = 0;
    Channel red, green, blue, alpha;
    bool luminance = false;
};

// The shift moves the mask's lowest set bit to bit 0.
Channel MakeChannel(uint32_t mask) { return {mask, mask == 0 ? 0 : std::countr_zero(mask)}; }

// Scales a field of any width to 0 to 255 with rounding. Example: a 5-bit mask 0xF800 has shift 11
// and largest 31, so field 16 gives (4080 + 15) / 31 = 132, and field 31 gives 255.
uint8_t ChannelValue(uint32_t pixel, const Channel& channel, uint8_t absent) {
    if (channel.mask == 0) return absent;
    // 64-bit values keep value * 255 from overflowing for a full 32-bit mask.
    const uint64_t largest = channel.mask >> channel.shift;
    const uint64_t value = (pixel & channel.mask) >> channel.shift;
    return static_cast<uint8_t>((value * 255 + largest / 2) / largest);
}

// Codes with any unprintable character are shown as a number rather than as text.
std::string FourCcText(uint32_t code) {
    char text[5] = {};
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (text[i] < 32 || text[i] > 126) return Format("%u", code);
    }
    return Format("'%s'", text);
}

Result<PixelFormat> CompressedFormat(uint32_t code) {
    if (code == FourCc("DXT1")) return Success(PixelFormat::Dxt1);
    if (code == FourCc("DXT3")) return Success(PixelFormat::Dxt3);
    if (code == FourCc("DXT5")) return Success(PixelFormat::Dxt5);
    if (code == FourCc("DX10")) return Failure<PixelFormat>("the DX10 extended header is not supported");
    if (code == FourCc("DXT2") || code == FourCc("DXT4")) {
        return Failure<PixelFormat>(Format("unsupported compressed format %s (premultiplied alpha)", FourCcText(code).c_str()));
    }
    return Failure<PixelFormat>(Format("unsupported compressed format %s", FourCcText(code).c_str()));
}

// Fills the plain-pixel part of the layout from the pixel format block at `pf`.
std::string DescribePlainPixels(const uint8_t* pf, DdsLayout& layout) {
    // Inside the pixel format block, the flags are at 4, the four-character code at 8, the bit
    // count at 12 and the red, green, blue and alpha masks from 16.
    const uint32_t flags = Le32(pf + 4);
    const uint32_t bits = Le32(pf + 12);
    const uint32_t masks[4] = {Le32(pf + 16), Le32(pf + 20), Le32(pf + 24), Le32(pf + 28)};
    if ((flags & (kRgb | kLuminance | kAlphaOnly)) == 0) return Format("unsupported pixel format (flags 0x%x)", flags);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return Format("unsupported pixel size of %u bits", bits);
    // A 32-bit pixel is handled apart, since shifting 1u by 32 is undefined.
    const uint32_t usable = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (uint32_t mask : masks) {
        if ((mask & ~usable) != 0) return Format("channel mask 0x%08x does not fit in %u-bit pixels", mask, bits);
    }
    layout.bytesPerPixel = static_cast<int>(bits / 8);
    layout.luminance = (flags & kLuminance) != 0;
    // Alpha-only formats leave the colour channels empty, which decode as 0.
    if (flags & (kRgb | kLuminance)) {
        layout.red = MakeChannel(masks[0]);
        layout.green = MakeChannel(masks[1]);
        layout.blue = MakeChannel(masks[2]);
    }
    if (flags & (kAlphaPixels | kAlphaOnly)) layout.alpha = MakeChannel(masks[3]);
    // Masks from the block are used only where the flags name their channels, so a format could
    // pass the earlier checks and still have nothing to decode.
    if (layout.red.mask == 0 && layout.green.mask == 0 && layout.blue.mask == 0 && layout.alpha.mask == 0) {
        return "the pixel format has no channel masks";
    }
    return {};
}

Result<DdsLayout> DescribeDds(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) {
        return Failure<DdsLayout>(Format("truncated header: %zu of %zu bytes", bytes.size(), kHeaderSize));
    }
    // The header starts after the 4-byte signature, and the pixel format block lies 72 bytes into
    // the header.
    const uint8_t* header = bytes.data() + 4;
    const uint8_t* pf = header + 72;
    if (Le32(header) != kDeclaredHeaderSize) return Failure<DdsLayout>(Format("bad header size %u", Le32(header)));
    if (Le32(pf) != kPixelFormatSize) return Failure<DdsLayout>(Format("bad pixel format size %u", Le32(pf)));
    const uint32_t flags = Le32(header + 4);
    const uint32_t caps2 = Le32(header + 108);
    if (caps2 & kCubeMap) return Failure<DdsLayout>("cube maps are not supported");
    // The depth field is at header offset 20 and counts only when the depth flag is set; a depth
    // of 0 or 1 is still taken as a flat picture.
    if ((caps2 & kVolume) || ((flags & kDepth) && Le32(header + 20) > 1)) {
        return Failure<DdsLayout>("volume textures are not supported");
    }

    DdsLayout layout;
    // Height is stored before width.
    const uint32_t height = Le32(header + 8);
    const uint32_t width = Le32(header + 12);
    if (width == 0 || height == 0) return Failure<DdsLayout>(Format("empty picture (%ux%u)", width, height));
    if (width > kMaxDimension || height > kMaxDimension) {
        return Failure<DdsLayout>(Format("picture too large (%ux%u)", width, height));
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);

    // Writers disagree on the mip-count flag; a non-zero count is taken as meant.
    const uint32_t mipCount = std::max<uint32_t>(Le32(header + 24), 1);
    if (mipCount > static_cast<uint32_t>(FullMipCount(layout.width, layout.height))) {
        return Failure<DdsLayout>(Format("%u mip levels declared, but a %dx%d picture has at most %d", mipCount,
                                         layout.width, layout.height, FullMipCount(layout.width, layout.height)));
    }
    layout.mipCount = static_cast<int>(mipCount);

    // The four-character code is used only when its flag is set; otherwise the masks describe
    // plain pixels.
    if (Le32(pf + 4) & kFourCc) {
        Result<PixelFormat> format = CompressedFormat(Le32(pf + 8));
        if (!format) return Failure<DdsLayout>(format.error);
        layout.stored = *format.value;
    } else if (std::string problem = DescribePlainPixels(pf, layout); !problem.empty()) {
        return Failure<DdsLayout>(problem);
    }
    return Success(layout);
}

// Compressed levels use the block size; plain levels use the file's own bytes per pixel, not
// Rgba8's 4.
size_t StoredLevelBytes(const DdsLayout& layout, int width, int height) {
    if (layout.stored != PixelFormat::Rgba8) return LevelByteSize(layout.stored, width, height);
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layout.bytesPerPixel);
}

// All levels are checked against the bytes after the header before any decoding. The decoders
// below read their level data without checking again.
std::string CheckDataSize(const DdsLayout& layout, size_t available) {
    for (int level = 0; level < layout.mipCount; ++level) {
        const size_t needed =
            StoredLevelBytes(layout, MipDimension(layout.width, level), MipDimension(layout.height, level));
        if (available < needed) {
            return Format("truncated data: mip level %d needs %zu bytes, %zu left", level, needed, available);
        }
        available -= needed;
    }
    return {};
}

// Each pixel is assembled low byte first from bytesPerPixel bytes, then split by the channel
// masks.
Bytes DecodePlainLevel(const DdsLayout& layout, const uint8_t* data, int width, int height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    Bytes rgba(count * 4);
    for (size_t i = 0; i < count; ++i, data += layout.bytesPerPixel) {
        uint32_t pixel = 0;
        for (int b = 0; b < layout.bytesPerPixel; ++b) pixel |= static_cast<uint32_t>(data[b]) << (8 * b);
        uint8_t* out = &rgba[i * 4];
        out[0] = ChannelValue(pixel, layout.red, 0);
        // Luminance files give grey, copying the red result into green and blue.
        out[1] = layout.luminance ? out[0] : ChannelValue(pixel, layout.green, 0);
        out[2] = layout.luminance ? out[0] : ChannelValue(pixel, layout.blue, 0);
        // A missing alpha channel decodes as opaque.
        out[3] = ChannelValue(pixel, layout.alpha, 255);
    }
    return rgba;
}

}  // namespace

namespace detail {

bool LooksLikeDds(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && Le32(bytes.data()) == FourCc("DDS "); }

InfoResult ReadDdsInfo(std::span<const uint8_t> bytes) {
    Result<DdsLayout> layout = DescribeDds(bytes);
    if (!layout) return Failure<ImageInfo>(layout.error);
    const DdsLayout& l = *layout.value;
    return Success(ImageInfo{l.width, l.height, l.mipCount, FileFormat::Dds, l.stored});
}

DecodeResult DecodeDds(std::span<const uint8_t> bytes, bool keepCompressed) {
    Result<DdsLayout> described = DescribeDds(bytes);
    if (!described) return Failure<Image>(described.error);
    const DdsLayout& layout = *described.value;
    // DescribeDds has already refused files shorter than kHeaderSize, so this subtraction cannot
    // wrap.
    if (std::string problem = CheckDataSize(layout, bytes.size() - kHeaderSize); !problem.empty()) {
        return Failure<Image>(problem);
    }

    const bool compressed = layout.stored != PixelFormat::Rgba8;
    Image image;
    image.width = layout.width;
    image.height = layout.height;
    // Plain pixels always come out as Rgba8; only DXT data can be kept as stored.
    image.format = compressed && keepCompressed ? layout.stored : PixelFormat::Rgba8;
    const uint8_t* data = bytes.data() + kHeaderSize;
    for (int level = 0; level < layout.mipCount; ++level) {
        MipLevel mip{MipDimension(layout.width, level), MipDimension(layout.height, level), {}};
        const size_t stored = StoredLevelBytes(layout, mip.width, mip.height);
        if (!compressed) {
            mip.data = DecodePlainLevel(layout, data, mip.width, mip.height);
        } else if (keepCompressed) {
            mip.data.assign(data, data + stored);
        } else {
            // The span covers exactly the level's bytes, as DecodeDxtLevel requires.
            mip.data = DecodeDxtLevel(layout.stored, {data, stored}, mip.width, mip.height);
        }
        data += stored;
        image.levels.push_back(std::move(mip));
    }
    return Success(std::move(image));
}

}  // namespace detail

// Writes the 128-byte header and then each level in order. Compressed data is copied as stored,
// and Rgba8 is written as 32-bit pixels with the masks below.
Bytes EncodeDds(const Image& image) {
    const bool compressed = image.format != PixelFormat::Rgba8;
    const bool hasMips = image.levels.size() > 1;
    Bytes out;
    PutLe32(out, FourCc("DDS "));
    PutLe32(out, kDeclaredHeaderSize);
    PutLe32(out, kCaps | kHeight | kWidth | kPixelFormat | (hasMips ? kMipMapCount : 0) |
                     (compressed ? kLinearSize : kPitch));
    PutLe32(out, static_cast<uint32_t>(image.height));
    PutLe32(out, static_cast<uint32_t>(image.width));
    // Compressed files record the top level's byte size here; Rgba8 files record the row pitch.
    PutLe32(out, static_cast<uint32_t>(compressed ? LevelByteSize(image.format, image.width, image.height)
                                                  : static_cast<size_t>(image.width) * 4));
    PutLe32(out, 0);  // depth
    PutLe32(out, static_cast<uint32_t>(image.levels.size()));
    // The header runs to 72 bytes here, where the pixel format block begins.
    out.resize(out.size() + 11 * 4);  // reserved

    PutLe32(out, kPixelFormatSize);
    PutLe32(out, compressed ? kFourCc : kRgb | kAlphaPixels);
    const uint32_t fourCc = image.format == PixelFormat::Dxt1   ? FourCc("DXT1")
                            : image.format == PixelFormat::Dxt3 ? FourCc("DXT3")
                            : image.format == PixelFormat::Dxt5 ? FourCc("DXT5")
                                                                : 0;
    PutLe32(out, fourCc);
    // For Rgba8: a 32-bit count and the red, green, blue and alpha masks. Compressed files leave
    // all five zero.
    for (uint32_t field : {32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutLe32(out, compressed ? 0 : field);
    PutLe32(out, kTexture | (hasMips ? kComplex | kMipMap : 0));
    // Caps 2 stays zero, so DescribeDds sees neither a cube map nor a volume when reading the file
    // back.
    out.resize(out.size() + 4 * 4);  // caps 2 to 4, reserved

    for (const MipLevel& level : image.levels) {
        if (compressed) {
            out.insert(out.end(), level.data.begin(), level.data.end());
            continue;
        }
        for (size_t i = 0; i + 3 < level.data.size(); i += 4) {
            // With these masks, a little-endian pixel stores blue, green, red, alpha in byte
            // order, so each RGBA pixel is swapped to that order. A trailing partial pixel is
            // dropped.
            out.insert(out.end(), {level.data[i + 2], level.data[i + 1], level.data[i], level.data[i + 3]});
        }
    }
    return out;
}

}  // namespace image
