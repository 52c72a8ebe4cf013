/*
 * Turns .cur, .ico and animated .ani pointer files into RGBA frames for the window, and writes
 * frames back as .cur or .ani. DecodeCursorFile sends RIFF data to DecodeAni, which collects
 * chunks with ForEachChunk, decodes every icon through DecodeIconDirectory and expands the step
 * sequence into one frame a step with its duration. Any other data goes to DecodeIconDirectory,
 * which picks one image and decodes it as PNG or through ReadDibLayout and DecodeDib. Each step
 * returns a Fault instead of a value on failure, and the public functions prefix its text with the
 * file name. Sides, steps and total pixel bytes are capped.
 */
#include "media/CursorFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

#include "platform/image/Image.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace {

using Span = std::span<const uint8_t>;
using window::CursorFrame;

// The window shows pointers of at most this size.
constexpr int kMaxSide = 256;
// An animation may have this many steps, whose frames (repeats included) hold this many
// bytes of pixels: a damaged count must not make the reader ask for gigabytes.
constexpr uint32_t kMaxSteps = 4096;
// That is 64 MiB; a 256 × 256 frame holds 262,144 bytes, so at most 256 full-size steps fit.
constexpr size_t kMaxAnimationBytes = size_t{64} << 20;
// One jiffy is a sixtieth of a second, about 16.67 ms.
constexpr double kMsPerJiffy = 1000.0 / 60.0;
// A step shows for at least one jiffy and at most a minute.
constexpr uint32_t kMaxJiffies = 3600;

// The type word at offset 2 of the directory header.
constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
// Sizes of the directory header, of each directory entry and of the BITMAPINFOHEADER that starts
// each bitmap.
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;
constexpr uint32_t kAniFramesAreIcons = 1;  // anih flag AF_ICON
// Nine 32-bit fields; the flags are the last.
constexpr size_t kAniHeader = 36;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Little-endian; callers check the bounds before reading.
uint16_t U16(Span bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
uint32_t U32(Span bytes, size_t at) { return U16(bytes, at) | (static_cast<uint32_t>(U16(bytes, at + 2)) << 16); }
// Compares four bytes without a bounds check; every caller checks first.
bool TagIs(Span bytes, size_t at, const char* tag) { return std::memcmp(bytes.data() + at, tag, 4) == 0; }

// The failure of a decode step: its text, prefixed with the file name by the caller.
struct Fault {
    std::string text;
};

// Holds either the decoded value or the Fault that stopped it.
template <class T>
using Decoded = std::variant<T, Fault>;

// ---- Device-independent bitmaps (the images of a .cur or .ico) ---------------------------

struct DibLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    // The offsets count from the start of the bitmap. The strides are bytes a stored row, padded
    // to 4; the colour rows start at xorAt and the 1-bit mask rows at andAt.
    size_t paletteAt = 0;
    size_t paletteSize = 0;
    size_t xorAt = 0;
    size_t xorStride = 0;
    size_t andAt = 0;
    size_t andStride = 0;
    bool hasMask = true;
};

Decoded<DibLayout> ReadDibLayout(Span dib) {
    if (dib.size() < kInfoHeader) return Fault{"the bitmap header is cut short"};
    const uint32_t headerSize = U32(dib, 0);
    DibLayout layout;
    const auto width = static_cast<int32_t>(U32(dib, 4));
    // The height field covers the colour and mask halves together, so 64 means a 32-pixel-tall
    // image.
    const auto doubledHeight = static_cast<int32_t>(U32(dib, 8));
    layout.bitCount = U16(dib, 14);
    const uint32_t compression = U32(dib, 16);
    const uint32_t coloursUsed = U32(dib, 32);
    // The header must be at least 40 bytes and lie inside the data; the palette follows it.
    if (headerSize < kInfoHeader || headerSize > dib.size()) return Fault{"the bitmap header size is wrong"};
    if (width < 1 || width > kMaxSide || doubledHeight < 2 || doubledHeight / 2 > kMaxSide) {
        return Fault{platform::Format("a %d x %d image does not fit a pointer", width, doubledHeight / 2)};
    }
    if (compression != 0) return Fault{platform::Format("compressed bitmaps (kind %u) are not read", compression)};
    const int bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return Fault{platform::Format("%d-bit bitmaps are not read", bits)};
    }
    layout.width = width;
    layout.height = doubledHeight / 2;
    layout.paletteAt = headerSize;
    // Palettes exist only up to 8 bits: 4 bits with no colour count gives 16 entries, and 8 bits
    // gives 256.
    layout.paletteSize = bits <= 8 ? (coloursUsed != 0 ? coloursUsed : 1u << bits) : 0;
    if (layout.paletteSize > 256) return Fault{"the palette has more than 256 colours"};
    layout.xorAt = layout.paletteAt + layout.paletteSize * 4;
    // Width 20 at 24 bits: (480 + 31) / 32 × 4 = 60 bytes a row.
    layout.xorStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    layout.andAt = layout.xorAt + layout.xorStride * layout.height;
    // A mask row holds 1 bit a pixel; width 20 needs 4 bytes.
    layout.andStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t end = layout.andAt + layout.andStride * layout.height;
    // A 32-bit image carries its transparency in its alpha; some files leave the mask out.
    if (end > dib.size()) {
        // Only a 32-bit image whose colour rows fit whole may go without a mask; all others fail.
        if (bits != 32 || layout.andAt > dib.size()) return Fault{"the bitmap's pixels are cut short"};
        layout.hasMask = false;
    }
    return layout;
}

// Blue, green, red, alpha of pixel x in a colour row.
std::array<uint8_t, 4> DibPixel(Span dib, const DibLayout& layout, const uint8_t* row, int x) {
    const int bits = layout.bitCount;
    // Alpha comes from the image only at 32 bits; below that it is 0 and DecodeDib ignores it.
    if (bits == 32) return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    if (bits == 24) return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
    const int perByte = 8 / bits;
    // Pixels fill a byte from its top bits: at 4 bits, pixel 3 has shift 0, the low nibble of
    // row[1]; at 1 bit, pixel 0 has shift 7.
    const int shift = 8 - bits * (x % perByte + 1);
    const size_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
    // An index beyond the palette reads as black.
    if (index >= layout.paletteSize) return {0, 0, 0, 0};
    const size_t at = layout.paletteAt + index * 4;
    return {dib[at], dib[at + 1], dib[at + 2], 0};
}

// Row y counts from the top, so y 0 is the last stored row.
const uint8_t* StoredRow(Span dib, size_t at, size_t stride, const DibLayout& layout, int y) {
    // Rows are stored bottom first.
    return dib.data() + at + static_cast<size_t>(layout.height - 1 - y) * stride;
}

// A 32-bit image with any alpha at all carries its own transparency; the mask is then unused.
bool HasOwnAlpha(Span dib, const DibLayout& layout) {
    if (layout.bitCount != 32) return false;
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* row = StoredRow(dib, layout.xorAt, layout.xorStride, layout, y);
        for (int x = 0; x < layout.width; ++x) {
            if (row[x * 4 + 3] != 0) return true;
        }
    }
    return false;
}

Decoded<CursorFrame> DecodeDib(Span dib) {
    Decoded<DibLayout> read = ReadDibLayout(dib);
    if (auto* fault = std::get_if<Fault>(&read)) return *fault;
    const DibLayout& layout = std::get<DibLayout>(read);
    const bool ownAlpha = HasOwnAlpha(dib, layout);
    CursorFrame frame;
    frame.width = layout.width;
    frame.height = layout.height;
    frame.rgba.resize(static_cast<size_t>(layout.width) * layout.height * 4);
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* colours = StoredRow(dib, layout.xorAt, layout.xorStride, layout, y);
        const uint8_t* mask = layout.hasMask ? StoredRow(dib, layout.andAt, layout.andStride, layout, y) : nullptr;
        for (int x = 0; x < layout.width; ++x) {
            const auto [b, g, r, a] = DibPixel(dib, layout, colours, x);
            uint8_t* out = &frame.rgba[(static_cast<size_t>(y) * layout.width + x) * 4];
            // Mask bits also go from the top bit of each byte; the mask counts only when the image
            // has no alpha of its own.
            const bool masked = !ownAlpha && mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            // A masked pixel with a colour would invert the screen there, which a colour
            // pointer cannot do: it shows black instead.
            const bool clear = masked && r == 0 && g == 0 && b == 0;
            out[0] = masked ? 0 : r;
            out[1] = masked ? 0 : g;
            out[2] = masked ? 0 : b;
            // With its own alpha, the image's alpha is used as is; otherwise a masked black pixel
            // is clear and everything else is opaque.
            out[3] = ownAlpha ? a : clear ? 0 : 255;
        }
    }
    return frame;
}

Decoded<CursorFrame> DecodePngImage(Span png, std::string_view name) {
    image::DecodeResult decoded = image::Decode(png, name);
    if (!decoded) return Fault{"its PNG image cannot be read (" + decoded.error + ")"};
    const image::Image& picture = *decoded.value;
    if (picture.width > kMaxSide || picture.height > kMaxSide) {
        return Fault{platform::Format("a %d x %d image does not fit a pointer", picture.width, picture.height)};
    }
    CursorFrame frame;
    frame.width = picture.width;
    frame.height = picture.height;
    // The first level's data becomes the frame's pixels unchanged.
    frame.rgba = picture.levels[0].data;
    return frame;
}

// ---- Icon directories (.cur, .ico, and the frames of a .ani) -------------------------------

bool IsIconDirectory(Span bytes) {
    // The reserved first word must be 0, the type 1 or 2, and the image count above 0.
    if (bytes.size() < kDirectoryHeader || U16(bytes, 0) != 0) return false;
    const uint16_t type = U16(bytes, 2);
    return (type == kIconType || type == kCursorType) && U16(bytes, 4) > 0;
}

// The entry whose width is nearest a standard 32-pixel pointer.
size_t ChooseEntry(Span bytes, size_t count) {
    size_t best = 0;
    // The start beats any real distance. Strict < keeps the earlier entry on a tie: widths 16 and
    // 48 are both 16 away, and 16 wins.
    int bestDistance = kMaxSide + 1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t stored = bytes[kDirectoryHeader + i * kDirectoryEntry];
        // A stored width of 0 stands for 256.
        const int width = stored == 0 ? 256 : stored;
        if (std::abs(width - 32) < bestDistance) {
            bestDistance = std::abs(width - 32);
            best = i;
        }
    }
    return best;
}

Decoded<CursorFrame> DecodeIconDirectory(Span bytes, std::string_view name) {
    if (!IsIconDirectory(bytes)) return Fault{"it is not a cursor or icon file"};
    const bool isCursor = U16(bytes, 2) == kCursorType;
    const size_t count = U16(bytes, 4);
    // The whole directory must fit before its entries are read.
    if (kDirectoryHeader + count * kDirectoryEntry > bytes.size()) return Fault{"its image directory is cut short"};
    const size_t entry = kDirectoryHeader + ChooseEntry(bytes, count) * kDirectoryEntry;
    // Image size and offset sit at +8 and +12 of the entry. As 64-bit values, their sum cannot
    // wrap past the check below.
    const uint64_t size = U32(bytes, entry + 8);
    const uint64_t offset = U32(bytes, entry + 12);
    if (offset + size > bytes.size()) return Fault{"its image data is cut short"};
    const Span data = bytes.subspan(offset, size);
    // Data that starts with the PNG signature is a PNG; all else is read as a bitmap.
    const bool png = data.size() >= sizeof(kPngSignature) && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
    Decoded<CursorFrame> decoded = png ? DecodePngImage(data, name) : DecodeDib(data);
    if (auto* frame = std::get_if<CursorFrame>(&decoded)) {
        // An icon has no hot spot: it points with its centre.
        const int hotX = isCursor ? U16(bytes, entry + 4) : frame->width / 2;
        const int hotY = isCursor ? U16(bytes, entry + 6) : frame->height / 2;
        frame->hotX = std::clamp(hotX, 0, frame->width - 1);
        frame->hotY = std::clamp(hotY, 0, frame->height - 1);
    }
    return decoded;
}

// ---- Animated cursors ----------------------------------------------------------------------

struct AniChunks {
    std::optional<Span> header;
    std::optional<Span> rates;
    std::optional<Span> sequence;
    std::vector<Span> icons;
};

// Calls `visit(offset, data, error)` for each chunk of [begin, end) (the chunk's tag is at
// `offset`); false when a chunk is cut short or `visit` fails.
template <class Visit>
bool ForEachChunk(Span bytes, size_t begin, size_t end, std::string& error, Visit visit) {
    // A chunk is a 4-byte tag, a 4-byte size, then the data, padded to an even length.
    size_t at = begin;
    while (at + 8 <= end) {
        const size_t size = U32(bytes, at + 4);
        // Written as a subtraction, since at + 8 ≤ end here, so a huge size cannot overflow the
        // test.
        if (size > end - at - 8) {
            error = platform::Format("its chunk \"%.4s\" is cut short", reinterpret_cast<const char*>(bytes.data() + at));
            return false;
        }
        if (!visit(at, bytes.subspan(at + 8, size), error)) return false;
        // The pad byte is skipped: a 5-byte chunk advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return true;
}

Decoded<AniChunks> ReadAniChunks(Span bytes) {
    if (bytes.size() < 12) return Fault{"its RIFF header is cut short"};
    if (!TagIs(bytes, 8, "ACON")) return Fault{"it is a RIFF file but not an animated cursor"};
    // The RIFF size counts from byte 8. Taking the smaller value keeps a size that is too large
    // inside the data and ignores bytes after the RIFF.
    const size_t end = std::min<size_t>(bytes.size(), size_t{8} + U32(bytes, 4));
    AniChunks chunks;
    std::string error;
    const bool whole = ForEachChunk(bytes, 12, end, error, [&](size_t at, Span data, std::string& fault) {
        // A later chunk of the same tag replaces an earlier one; icons from every "fram" list are
        // kept in order.
        if (TagIs(bytes, at, "anih")) chunks.header = data;
        if (TagIs(bytes, at, "rate")) chunks.rates = data;
        if (TagIs(bytes, at, "seq ")) chunks.sequence = data;
        if (TagIs(bytes, at, "LIST") && data.size() >= 4 && TagIs(data, 0, "fram")) {
            // Inner chunks other than "icon" are skipped; a cut-short inner chunk fails the whole
            // file.
            return ForEachChunk(data, 4, data.size(), fault, [&](size_t inner, Span icon, std::string&) {
                if (TagIs(data, inner, "icon")) chunks.icons.push_back(icon);
                return true;
            });
        }
        return true;
    });
    if (!whole) return Fault{error};
    return chunks;
}

uint32_t StepValue(const std::optional<Span>& table, size_t step, uint32_t otherwise) {
    return table && (step + 1) * 4 <= table->size() ? U32(*table, step * 4) : otherwise;
}

Decoded<std::vector<CursorFrame>> DecodeAni(Span bytes, std::string_view name) {
    Decoded<AniChunks> read = ReadAniChunks(bytes);
    if (auto* fault = std::get_if<Fault>(&read)) return *fault;
    const AniChunks& chunks = std::get<AniChunks>(read);
    if (!chunks.header || chunks.header->size() < kAniHeader) return Fault{"its \"anih\" header is missing"};
    const Span header = *chunks.header;
    // Step count at offset 8, default rate at 28, flags at 32 of the anih header.
    const uint32_t steps = U32(header, 8);
    const uint32_t defaultJiffies = U32(header, 28);
    if ((U32(header, 32) & kAniFramesAreIcons) == 0) return Fault{"its frames are raw bitmaps, which are not read"};
    if (chunks.icons.empty()) return Fault{"it has no frames"};
    if (steps == 0 || steps > kMaxSteps) return Fault{platform::Format("it has %u steps", steps)};

    std::vector<CursorFrame> icons;
    // Every icon is decoded first, so one bad icon fails the file, named by its index.
    for (size_t i = 0; i < chunks.icons.size(); ++i) {
        Decoded<CursorFrame> icon = DecodeIconDirectory(chunks.icons[i], name);
        if (auto* fault = std::get_if<Fault>(&icon)) return Fault{platform::Format("frame %zu: ", i) + fault->text};
        icons.push_back(std::move(std::get<CursorFrame>(icon)));
    }
    std::vector<CursorFrame> frames;
    size_t bytesHeld = 0;
    for (uint32_t step = 0; step < steps; ++step) {
        // Without a "seq" chunk, step n shows icon n.
        const uint32_t index = StepValue(chunks.sequence, step, step);
        if (index >= icons.size()) return Fault{platform::Format("step %u shows frame %u of %zu", step, index, icons.size())};
        bytesHeld += icons[index].rgba.size();
        if (bytesHeld > kMaxAnimationBytes) return Fault{"its animation is too large"};
        // Each step gets its own copy of the frame, so repeats count again toward the byte cap.
        frames.push_back(icons[index]);
        // Rates come per step, else the header's default, clamped to 1..3600 jiffies: 10 gives 167
        // ms, and 0 becomes 1, that is 17 ms.
        const uint32_t jiffies = std::clamp<uint32_t>(StepValue(chunks.rates, step, defaultJiffies), 1, kMaxJiffies);
        frames.back().durationMs = static_cast<uint32_t>(std::lround(jiffies * kMsPerJiffy));
    }
    return frames;
}

// ---- Writing -------------------------------------------------------------------------------

class ByteWriter {
public:
    // Low byte first, to match the reader's little-endian order.
    void U16(uint32_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void Tag(const char* tag) { bytes_.insert(bytes_.end(), tag, tag + 4); }
    void Bytes(Span bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // A RIFF chunk holding `data`, padded to an even length.
    void Chunk(const char* tag, Span data) {
        Tag(tag);
        U32(static_cast<uint32_t>(data.size()));
        Bytes(data);
        // The pad byte is not counted in the chunk's size, as ForEachChunk expects.
        if (data.size() & 1) bytes_.push_back(0);
    }
    platform::Bytes Take() { return std::move(bytes_); }

private:
    platform::Bytes bytes_;
};

// A 32-bit bitmap, bottom row first, with the AND mask set where the frame is transparent.
platform::Bytes EncodeDib(const CursorFrame& frame) {
    ByteWriter out;
    // One mask bit a pixel, rows padded to 4 bytes.
    const size_t maskStride = (static_cast<size_t>(frame.width) + 31) / 32 * 4;
    out.U32(kInfoHeader);
    out.U32(static_cast<uint32_t>(frame.width));
    // The height is doubled for colour plus mask, as ReadDibLayout halves it.
    out.U32(static_cast<uint32_t>(frame.height * 2));
    // Planes 1, 32 bits, no compression, the image size, then four zero fields: 40 header bytes in
    // all, with no palette.
    out.U16(1);
    out.U16(32);
    out.U32(0);
    out.U32(static_cast<uint32_t>(frame.width * frame.height * 4 + maskStride * frame.height));
    for (int i = 0; i < 4; ++i) out.U32(0);
    std::vector<uint8_t> mask(maskStride * frame.height, 0);
    // Colour rows go bottom first, the order StoredRow reads them in.
    for (int y = frame.height - 1; y >= 0; --y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            // Frames hold RGBA; bitmaps store BGRA.
            const uint8_t bgra[4] = {p[2], p[1], p[0], p[3]};
            out.Bytes(bgra);
            // Mask rows are stored bottom first as well: with height 32, y 31 sets mask row 0. A
            // bit is set only where alpha is 0.
            if (p[3] == 0) mask[(frame.height - 1 - y) * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    out.Bytes(mask);
    return out.Take();
}

}  // namespace

bool LooksLikeCursorFile(std::span<const uint8_t> bytes) {
    // A RIFF shorter than 12 bytes still counts, so decoding it reports the cut-short header; a
    // longer RIFF must be an ACON.
    if (bytes.size() >= 4 && TagIs(bytes, 0, "RIFF")) return bytes.size() < 12 || TagIs(bytes, 8, "ACON");
    return IsIconDirectory(bytes);
}

CursorFileResult DecodeCursorFile(std::span<const uint8_t> bytes, std::string_view name) {
    CursorFileResult result;
    // A failure returns no frames, only the error with the name in front.
    const auto fail = [&](const Fault& fault) {
        result.error = std::string(name) + ": " + fault.text;
        return result;
    };
    // RIFF data is an animation; everything else must be a single icon directory.
    if (bytes.size() >= 4 && TagIs(bytes, 0, "RIFF")) {
        Decoded<std::vector<CursorFrame>> frames = DecodeAni(bytes, name);
        if (auto* fault = std::get_if<Fault>(&frames)) return fail(*fault);
        result.frames = std::move(std::get<std::vector<CursorFrame>>(frames));
        return result;
    }
    Decoded<CursorFrame> frame = DecodeIconDirectory(bytes, name);
    if (auto* fault = std::get_if<Fault>(&frame)) return fail(*fault);
    result.frames.push_back(std::move(std::get<CursorFrame>(frame)));
    return result;
}

CursorFileResult ReadCursorFile(const std::filesystem::path& path) {
    const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(path);
    // A file that cannot be read gives no frames and an error naming the path.
    if (!bytes) return {{}, path.string() + ": the file cannot be read"};
    return DecodeCursorFile(*bytes, path.string());
}

platform::Bytes EncodeCur(const CursorFrame& frame) {
    const platform::Bytes dib = EncodeDib(frame);
    ByteWriter out;
    out.U16(0);
    out.U16(kCursorType);
    out.U16(1);
    // The width and height bytes truncate: a side of 256 becomes 0, which ChooseEntry reads back
    // as 256.
    out.Bytes(std::array<uint8_t, 4>{static_cast<uint8_t>(frame.width), static_cast<uint8_t>(frame.height), 0, 0});
    out.U16(static_cast<uint32_t>(frame.hotX));
    out.U16(static_cast<uint32_t>(frame.hotY));
    out.U32(static_cast<uint32_t>(dib.size()));
    // The image starts right after the single entry, at 6 + 16 = 22.
    out.U32(kDirectoryHeader + kDirectoryEntry);
    out.Bytes(dib);
    return out.Take();
}

platform::Bytes EncodeAni(const std::vector<CursorFrame>& frames) {
    // Durations round to jiffies, at least 1: 100 ms gives 6, and 5 ms gives 0, raised to 1.
    const auto jiffiesOf = [](const CursorFrame& frame) {
        return std::max<uint32_t>(static_cast<uint32_t>(std::lround(frame.durationMs / kMsPerJiffy)), 1);
    };
    const auto count = static_cast<uint32_t>(frames.size());
    ByteWriter header;
    // Frames and steps are equal and no "seq" chunk is written, so step n shows frame n. Size, bit
    // count and planes stay 0; the default rate is the first frame's.
    for (uint32_t value : {uint32_t{kAniHeader}, count, count, 0u, 0u, 0u, 0u,
                           frames.empty() ? 1u : jiffiesOf(frames[0]), kAniFramesAreIcons}) {
        header.U32(value);
    }
    // One rate a frame, in the order of the icons.
    ByteWriter rates;
    ByteWriter list;
    list.Tag("fram");
    for (const CursorFrame& frame : frames) {
        rates.U32(jiffiesOf(frame));
        // Each icon chunk holds a whole one-image .cur, the form DecodeIconDirectory reads.
        list.Chunk("icon", EncodeCur(frame));
    }
    ByteWriter body;
    body.Tag("ACON");
    body.Chunk("anih", header.Take());
    body.Chunk("rate", rates.Take());
    body.Chunk("LIST", list.Take());
    const platform::Bytes contents = body.Take();
    ByteWriter out;
    // The RIFF size covers "ACON" and the chunks, matching the 8 + size end that ReadAniChunks
    // computes.
    out.Chunk("RIFF", contents);
    return out.Take();
}
