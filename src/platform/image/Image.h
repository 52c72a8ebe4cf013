#pragma once
// Pictures in memory and the files they come from. Every reader is a plain function from
// bytes to an Image; the format is told by the file's contents, and a TGA (which has no
// signature) is taken when nothing else matches and its header makes sense. A picture that
// cannot be read gives an error text naming the file and what is wrong, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Text.h"

namespace image {

using platform::Bytes;

// Rgba8: 4 bytes a pixel (red, green, blue, alpha), rows top first, no padding.
// Dxt1/3/5: 4x4 blocks of 8, 16 and 16 bytes, rows of blocks top first; Dxt1 blocks in
// three-colour mode have a transparent black, as the S3TC RGBA variant samples them.
enum class PixelFormat { Rgba8, Dxt1, Dxt3, Dxt5 };
enum class FileFormat { Tga, Dds, Png, Jpeg, Bmp };

// Larger pictures are refused: no device the game runs on takes them, and a damaged header
// must not make the reader ask for gigabytes.
inline constexpr int kMaxDimension = 16384;

struct MipLevel {
    int width = 0;
    int height = 0;
    Bytes data;
};

// levels[0] is the full-size picture, each further level half the size of the one before
// (at least 1x1).
struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    std::vector<MipLevel> levels;

    int MipCount() const { return static_cast<int>(levels.size()); }
};

struct ImageInfo {
    int width = 0;
    int height = 0;
    int mipCount = 1;
    FileFormat fileFormat = FileFormat::Tga;
    PixelFormat format = PixelFormat::Rgba8;  // as stored: Dxt* only for compressed DDS files
};

// A value, or the reason there is none ("Gate_bg.tga: truncated RLE packet at pixel 1234").
template <typename T>
struct Result {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};
using DecodeResult = Result<Image>;
using InfoResult = Result<ImageInfo>;

struct DecodeOptions {
    // A compressed DDS keeps its blocks (for a device that samples S3TC itself) instead of
    // being expanded to Rgba8. Every other file decodes to Rgba8 either way.
    bool keepCompressed = false;
};

// `name` only labels the error text; the contents decide the format, except that a file
// named ".tga" whose header is damaged is reported as a damaged TGA.
DecodeResult Decode(std::span<const uint8_t> bytes, std::string_view name, DecodeOptions options = {});
DecodeResult DecodeFile(const std::filesystem::path& path, DecodeOptions options = {});

// Size, mip count and format from the header alone, without decoding the pixels.
InfoResult ReadInfo(std::span<const uint8_t> bytes, std::string_view name);
InfoResult ReadInfoFile(const std::filesystem::path& path);

const char* FileFormatName(FileFormat format);
// Bytes of one level of a picture of that size in that format.
size_t LevelByteSize(PixelFormat format, int width, int height);
// Width or height of mip level `level` of a picture whose level 0 has `size`.
int MipDimension(int size, int level);
// Levels of a full chain down to 1x1.
int FullMipCount(int width, int height);

// An Rgba8 copy of any image, with the same levels.
Image ToRgba8(const Image& image);
// Extends the chain of an Rgba8 image down to 1x1 with a 2x2 box filter, starting from its
// last level. False (and nothing changed) for a compressed image.
bool GenerateMipChain(Image& image);
// DXT blocks for every level of an Rgba8 image (stb's encoder: its DXT1 blocks are opaque).
Image CompressDxt(const Image& rgba, PixelFormat format);

// Writers. `rgba` holds width * height * 4 bytes, rows top first. An empty result means the
// encoder failed.
Bytes EncodePng(std::span<const uint8_t> rgba, int width, int height);
// `quality` 1 to 100; alpha is dropped.
Bytes EncodeJpeg(std::span<const uint8_t> rgba, int width, int height, int quality);
// 32-bit TGA with alpha, top row first; RLE packets never cross a row end.
Bytes EncodeTga(std::span<const uint8_t> rgba, int width, int height, bool rle);
// DDS with every level of the image: Rgba8 as A8R8G8B8, DXT formats as their blocks.
Bytes EncodeDds(const Image& image);

}  // namespace image
