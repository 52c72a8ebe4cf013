// TGA: our own reader, because the 16-bit alpha bit and both origins must come out as the
// artists' tools wrote them (stb_image drops the alpha bit of 16-bit pictures).
#include <algorithm>
#include <cstring>

#include "platform/image/Codecs.h"
#include "platform/sys/Log.h"

namespace image {

namespace {

using detail::Failure;
using detail::Le16;
using detail::Success;
using platform::Format;

// Size of the fixed header, which holds the id length, colour-map fields, origin, size, depth and
// descriptor. ParseHeader reads fixed offsets from it, so every caller first checks that the span
// holds this many bytes.
constexpr size_t kHeaderSize = 18;
// Image-type bit that marks run-length packets: type 10, which EncodeTga writes, is true colour
// (2) with this bit set.
constexpr uint8_t kRleFlag = 8;
// With this descriptor bit clear, the first stored row is the bottom one. With kRightToLeft set,
// each row starts at its right end. ToTopLeftOrigin undoes both.
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kRightToLeft = 0x10;
// A packet's low seven bits hold its pixel count minus one, so one packet covers at most 128
// pixels.
constexpr size_t kMaxPacketPixels = 128;

enum BaseType { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    int width = 0;
    int height = 0;
    uint8_t pixelBits = 0;
    uint8_t descriptor = 0;

    // Takes the low three bits, so the RLE types 9, 10 and 11 map to 1, 2 and 3.
    int BaseType() const { return imageType & 7; }
    bool IsRle() const { return (imageType & kRleFlag) != 0; }
    // Low four bits of the descriptor: the number of alpha bits per pixel that the file declares.
    int AlphaBits() const { return descriptor & 0x0F; }
    // Rounds up, so 15-bit pixels take two bytes, the same as 16-bit ones.
    size_t PixelBytes() const { return (pixelBits + 7u) / 8u; }
    size_t MapEntryBytes() const { return (mapEntryBits + 7u) / 8u; }
    // Widens before multiplying, so 65535 by 65535 cannot overflow int.
    size_t PixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// Precondition: p points at kHeaderSize readable bytes. Bytes 8 to 11 (the origin) are not read,
// and width and height come out in 0..65535.
TgaHeader ParseHeader(const uint8_t* p) {
    TgaHeader h;
    h.idLength = p[0];
    h.colourMapType = p[1];
    h.imageType = p[2];
    h.mapFirst = Le16(p + 3);
    h.mapLength = Le16(p + 5);
    h.mapEntryBits = p[7];
    h.width = Le16(p + 12);
    h.height = Le16(p + 14);
    h.pixelBits = p[16];
    h.descriptor = p[17];
    return h;
}

bool IsColourBits(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Empty when the header describes a picture this reader can decode.
std::string HeaderProblem(const TgaHeader& h) {
    const int base = h.BaseType();
    if (h.colourMapType > 1) return Format("bad colour map type %d", h.colourMapType);
    // Accepts only types 1 to 3 and their RLE forms 9 to 11. The upper bound rejects values whose
    // low three bits alone would pass.
    if (h.imageType > 11 || base < kColourMapped || base > kGrey) {
        return Format("unsupported TGA image type %d", h.imageType);
    }
    if (h.width == 0 || h.height == 0) return Format("empty picture (%dx%d)", h.width, h.height);
    if (h.width > kMaxDimension || h.height > kMaxDimension) {
        return Format("picture too large (%dx%d)", h.width, h.height);
    }
    if (base == kColourMapped) {
        // Colour-mapped pictures need a declared, non-empty map. Other types may carry a map,
        // which DecodeTga skips.
        if (h.colourMapType != 1 || h.mapLength == 0) return "colour-mapped picture without a colour map";
        if (h.pixelBits != 8 && h.pixelBits != 16) return Format("unsupported colour index size of %d bits", h.pixelBits);
        if (!IsColourBits(h.mapEntryBits)) return Format("unsupported colour map entry size of %d bits", h.mapEntryBits);
    } else if (base == kTrueColour && !IsColourBits(h.pixelBits)) {
        return Format("unsupported pixel size of %d bits for a true-colour picture", h.pixelBits);
    } else if (base == kGrey && h.pixelBits != 8 && h.pixelBits != 16) {
        return Format("unsupported pixel size of %d bits for a grey picture", h.pixelBits);
    }
    return {};
}

std::string TruncatedHeader(size_t size) { return Format("truncated header: %zu of %zu bytes", size, kHeaderSize); }

enum class PixelKind { Grey8, GreyAlpha16, Colour15, Colour16, Colour24, Colour32 };

// Only called for headers that HeaderProblem accepted, so for non-grey kinds bits is 15, 16, 24 or
// 32, and the default case covers 32.
PixelKind KindOf(int base, int bits) {
    if (base == kGrey) return bits == 8 ? PixelKind::Grey8 : PixelKind::GreyAlpha16;
    switch (bits) {
        case 15: return PixelKind::Colour15;
        case 16: return PixelKind::Colour16;
        case 24: return PixelKind::Colour24;
        default: return PixelKind::Colour32;
    }
}

// Widens a five-bit channel to eight bits by repeating its top bits in the low ones, which keeps
// both ends exact: 31 gives 248 | 7 = 255, 0 gives 0, and 16 gives 128 | 4 = 132.
uint8_t Expand5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

// The alpha bit of a 16-bit pixel counts only when the descriptor declares it: many tools
// leave it clear in pictures meant to be opaque.
void ToRgba(PixelKind kind, bool alphaBitDeclared, const uint8_t* p, uint8_t* out) {
    switch (kind) {
        case PixelKind::Grey8:
            out[0] = out[1] = out[2] = p[0];
            out[3] = 255;
            break;
        case PixelKind::GreyAlpha16:
            out[0] = out[1] = out[2] = p[0];
            out[3] = p[1];
            break;
        case PixelKind::Colour15:
        case PixelKind::Colour16: {
            // A 16-bit pixel is little-endian: the top bit is alpha, then five bits each of red,
            // green and blue.
            const uint32_t v = Le16(p);
            out[0] = Expand5((v >> 10) & 31);
            out[1] = Expand5((v >> 5) & 31);
            out[2] = Expand5(v & 31);
            const bool useAlphaBit = kind == PixelKind::Colour16 && alphaBitDeclared;
            // Example: 0x7FFF in a 16-bit picture with a declared alpha bit is white with alpha 0.
            // The same value in a 15-bit picture, or with no alpha bit declared, is opaque white.
            out[3] = !useAlphaBit || (v & 0x8000) ? 255 : 0;
            break;
        }
        case PixelKind::Colour24:
            // The file stores channels as blue, green, red; this swaps them to red, green, blue.
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = 255;
            break;
        case PixelKind::Colour32:
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = p[3];
            break;
    }
}

// A picture whose header declares no alpha bits but whose 8-bit alpha channel is all zero
// was meant to be opaque (some writers leave the channel empty); a picture with real alpha
// data keeps it even when the header forgot to declare it.
void MakeOpaqueWhenAlphaUnused(Bytes& rgba, PixelKind kind, int declaredAlphaBits) {
    // Only kinds that carry an 8-bit alpha byte are checked. A declared count of one or more
    // leaves the channel as read, even when it is all zero.
    if (declaredAlphaBits != 0 || (kind != PixelKind::Colour32 && kind != PixelKind::GreyAlpha16)) return;
    // Returns at the first non-zero alpha, so a picture with real alpha is scanned only up to that
    // pixel.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 0) return;
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

Bytes ConvertPixels(std::span<const uint8_t> raw, size_t count, size_t pixelBytes, PixelKind kind, int alphaBits) {
    Bytes rgba(count * 4);
    // Each source pixel is pixelBytes wide, and the callers size raw to hold count of them.
    for (size_t i = 0; i < count; ++i) ToRgba(kind, alphaBits >= 1, raw.data() + i * pixelBytes, &rgba[i * 4]);
    MakeOpaqueWhenAlphaUnused(rgba, kind, alphaBits);
    return rgba;
}

// Expands the packets into `count` raw pixels. Packets may run across row ends; a packet
// that runs past the last pixel is cut there.
Result<Bytes> ExpandRle(std::span<const uint8_t> data, size_t count, size_t pixelBytes) {
    // Rejects early, before allocating: one input byte yields at most 128 pixels, so a small input
    // cannot make the code allocate a buffer for a huge pixel count.
    if (count > data.size() * kMaxPacketPixels) {
        return Failure<Bytes>(Format("truncated RLE data: %zu bytes cannot hold %zu pixels", data.size(), count));
    }
    Bytes out(count * pixelBytes);
    size_t in = 0;
    size_t pixel = 0;
    while (pixel < count) {
        if (in >= data.size()) return Failure<Bytes>(Format("truncated RLE data at pixel %zu of %zu", pixel, count));
        const uint8_t packet = data[in++];
        // take is cut at the pixels remaining, so a packet that runs past the last pixel stops
        // there.
        const size_t take = std::min<size_t>((packet & 0x7F) + 1, count - pixel);
        const bool isRun = (packet & 0x80) != 0;
        // A run packet carries one pixel value repeated take times, while a raw packet carries
        // take separate pixels.
        const size_t needed = isRun ? pixelBytes : take * pixelBytes;
        if (data.size() - in < needed) return Failure<Bytes>(Format("truncated RLE packet at pixel %zu", pixel));
        if (isRun) {
            // Example with pixelBytes 3: packet 0x82 followed by one three-byte pixel writes that
            // pixel three times and consumes four input bytes.
            for (size_t i = 0; i < take; ++i) std::memcpy(&out[(pixel + i) * pixelBytes], &data[in], pixelBytes);
        } else {
            std::memcpy(&out[pixel * pixelBytes], &data[in], needed);
        }
        in += isRun ? pixelBytes : ((packet & 0x7F) + 1) * pixelBytes;
        pixel += take;
    }
    return Success(std::move(out));
}

Result<Bytes> ReadRawPixels(std::span<const uint8_t> data, const TgaHeader& h) {
    // RLE and uncompressed data both come out as PixelCount tightly packed pixels of PixelBytes
    // each. Any bytes after them are ignored.
    if (h.IsRle()) return ExpandRle(data, h.PixelCount(), h.PixelBytes());
    const size_t needed = h.PixelCount() * h.PixelBytes();
    if (data.size() < needed) {
        return Failure<Bytes>(Format("truncated image data: %zu of %zu bytes", data.size(), needed));
    }
    return Success(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(needed)));
}

Result<Bytes> LookUpColours(const Bytes& indices, const TgaHeader& h, const Bytes& palette) {
    Bytes rgba(h.PixelCount() * 4);
    for (size_t i = 0; i < h.PixelCount(); ++i) {
        // A 16-bit index is two little-endian bytes per pixel.
        const int value = h.pixelBits == 8 ? indices[i] : Le16(&indices[i * 2]);
        // Indices count from mapFirst. Example with mapFirst 16 and mapLength 240: index 20 is
        // entry 4 and copies palette bytes 16 to 19, while index 5 or 256 fails.
        const int entry = value - h.mapFirst;
        if (entry < 0 || entry >= h.mapLength) {
            return Failure<Bytes>(Format("colour index %d at pixel %zu is outside the colour map (entries %d to %d)",
                                         value, i, h.mapFirst, h.mapFirst + h.mapLength - 1));
        }
        std::memcpy(&rgba[i * 4], &palette[static_cast<size_t>(entry) * 4], 4);
    }
    return Success(std::move(rgba));
}

// Rows top first and left to right, whatever corner the file starts from.
Bytes ToTopLeftOrigin(const Bytes& stored, const TgaHeader& h) {
    const bool topToBottom = (h.descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (h.descriptor & kRightToLeft) != 0;
    const size_t rowBytes = static_cast<size_t>(h.width) * 4;
    Bytes out(stored.size());
    for (int y = 0; y < h.height; ++y) {
        // Without kTopToBottom the file is stored bottom-up: with height 4, output row 0 comes
        // from stored row 3.
        const size_t sourceRow = static_cast<size_t>(topToBottom ? y : h.height - 1 - y);
        const uint8_t* source = &stored[sourceRow * rowBytes];
        uint8_t* target = &out[static_cast<size_t>(y) * rowBytes];
        if (!rightToLeft) {
            std::memcpy(target, source, rowBytes);
            continue;
        }
        // Mirrors each row: output pixel x takes stored pixel width - 1 - x.
        for (int x = 0; x < h.width; ++x) std::memcpy(target + x * 4, source + (h.width - 1 - x) * 4, 4);
    }
    return out;
}

}  // namespace

namespace detail {

bool LooksLikeTga(std::span<const uint8_t> bytes) {
    // Tests only the header, so it can accept a file whose data later turns out to be truncated.
    return bytes.size() >= kHeaderSize && HeaderProblem(ParseHeader(bytes.data())).empty();
}

InfoResult ReadTgaInfo(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return Failure<ImageInfo>(TruncatedHeader(bytes.size()));
    const TgaHeader h = ParseHeader(bytes.data());
    if (std::string problem = HeaderProblem(h); !problem.empty()) return Failure<ImageInfo>(problem);
    // Always reports RGBA8, because decoding converts every supported depth and every palette to
    // it.
    return Success(ImageInfo{h.width, h.height, 1, FileFormat::Tga, PixelFormat::Rgba8});
}

DecodeResult DecodeTga(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return Failure<Image>(TruncatedHeader(bytes.size()));
    const TgaHeader h = ParseHeader(bytes.data());
    if (std::string problem = HeaderProblem(h); !problem.empty()) return Failure<Image>(problem);

    // After the header come the identification field of idLength bytes, then the colour map, then
    // the pixel data.
    size_t offset = kHeaderSize + h.idLength;
    if (offset > bytes.size()) return Failure<Image>("truncated image identification field");
    // The map is skipped whenever it is present, including in true-colour and grey pictures that
    // do not use it.
    const size_t mapBytes = h.colourMapType == 1 ? h.mapLength * h.MapEntryBytes() : 0;
    if (bytes.size() - offset < mapBytes) {
        return Failure<Image>(Format("truncated colour map: %zu of %zu bytes", bytes.size() - offset, mapBytes));
    }
    const std::span<const uint8_t> map = bytes.subspan(offset, mapBytes);
    offset += mapBytes;

    Result<Bytes> raw = ReadRawPixels(bytes.subspan(offset), h);
    if (!raw) return Failure<Image>(raw.error);

    Result<Bytes> stored;
    if (h.BaseType() == kColourMapped) {
        // Palette entries are converted like true-colour pixels of mapEntryBits, using the
        // descriptor's alpha bits. LookUpColours can then copy four finished bytes per pixel.
        const Bytes palette = ConvertPixels(map, h.mapLength, h.MapEntryBytes(),
                                            KindOf(kTrueColour, h.mapEntryBits), h.AlphaBits());
        stored = LookUpColours(*raw.value, h, palette);
        if (!stored) return Failure<Image>(stored.error);
    } else {
        stored.value = ConvertPixels(*raw.value, h.PixelCount(), h.PixelBytes(), KindOf(h.BaseType(), h.pixelBits),
                                     h.AlphaBits());
    }
    // The origin is fixed last, after any palette lookup, because both stored forms keep the
    // file's row order.
    return Success(SingleLevelImage(h.width, h.height, ToTopLeftOrigin(*stored.value, h)));
}

}  // namespace detail

namespace {

// Appends in file channel order: blue, green, red, alpha.
void PutBgra(Bytes& out, const uint8_t* rgba) {
    out.insert(out.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
}

bool SamePixel(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

// Each row is encoded on its own, so no packet ever crosses a row end.
void PutRleRow(Bytes& out, const uint8_t* row, int width) {
    const auto pixel = [row](int x) { return row + x * 4; };
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && SamePixel(pixel(x + run), pixel(x))) ++run;
        // Two or more equal pixels become a run packet: header 0x80 | (run - 1), followed by one
        // pixel.
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            PutBgra(out, pixel(x));
            x += run;
            continue;
        }
        // A raw packet ends where a run of two begins.
        int count = 1;
        // Example row A B C C: the run at A is 1, so the raw packet takes A and B and stops
        // because C equals the next C. It emits header 1 with A and B, and the next pass emits run
        // header 0x81 with C.
        while (x + count < width && count < 128 &&
               !(x + count + 1 < width && SamePixel(pixel(x + count), pixel(x + count + 1)))) {
            ++count;
        }
        out.push_back(static_cast<uint8_t>(count - 1));
        for (int i = 0; i < count; ++i) PutBgra(out, pixel(x + i));
        x += count;
    }
}

}  // namespace

Bytes EncodeTga(std::span<const uint8_t> rgba, int width, int height, bool rle) {
    // Image type 10 is RLE true colour and type 2 is uncompressed. The id length, colour-map
    // fields and origin are all zero.
    Bytes out = {0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    detail::PutLe16(out, static_cast<uint32_t>(width));
    detail::PutLe16(out, static_cast<uint32_t>(height));
    // Writes 32 bits per pixel. The descriptor declares 8 alpha bits and top-to-bottom rows, so
    // input rows are written in order with no flipping.
    out.push_back(32);
    out.push_back(kTopToBottom | 8);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Precondition: rgba holds width * height * 4 bytes with the top row first; this function does
    // not check it.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * rowBytes;
        if (rle) {
            PutRleRow(out, row, width);
        } else {
            for (int x = 0; x < width; ++x) PutBgra(out, row + x * 4);
        }
    }
    return out;
}

}  // namespace image
