/*
 * Reads, inspects and transforms pictures in memory. Decode and ReadInfo recognise the format from
 * the bytes, hand them to that format's reader, and prefix any error with the name. The file
 * versions first read the bytes; if the read fails, the error text says why. ReadInfoFile reads
 * only a prefix of the file and falls back to the whole file when needed. Mip chains are built by
 * averaging 2x2 squares of the last level, and ConvertLevels runs every level through the DXT
 * block decoder or encoder.
 */
#include "platform/image/Image.h"

#include <algorithm>
#include <cassert>
#include <fstream>

#include "platform/image/Codecs.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace image {

namespace {

using detail::Failure;
using detail::Success;
using platform::Format;

// Enough for the header of every format; a JPEG whose frame header lies further on (behind a
// large embedded thumbnail) makes ReadInfoFile read the whole file.
constexpr size_t kInfoPrefixBytes = 64 * 1024;

// False for input shorter than the signature, so a tiny or empty file never matches.
bool StartsWithBytes(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The signatures of the other formats can never begin a valid TGA header (their second byte
// would be a colour map type above 1), so the order of the tests does not matter.
std::optional<FileFormat> DetectFormat(std::span<const uint8_t> bytes, std::string_view name) {
    // A name ending in .tga is only consulted after every signature test has failed, so a damaged
    // TGA still reaches the TGA reader and gets its specific error instead of the unknown-format
    // text.
    if (detail::LooksLikeDds(bytes)) return FileFormat::Dds;
    if (StartsWithBytes(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return FileFormat::Png;
    if (StartsWithBytes(bytes, {0xFF, 0xD8, 0xFF})) return FileFormat::Jpeg;
    if (StartsWithBytes(bytes, {'B', 'M'})) return FileFormat::Bmp;
    if (detail::LooksLikeTga(bytes) || platform::EndsWithIgnoreCase(name, ".tga")) return FileFormat::Tga;
    return std::nullopt;
}

// Uses %.*s with the view's size because a string_view need not end in a null byte.
std::string UnknownFormat(std::string_view name, size_t size) {
    if (size == 0) return std::string(name) + ": empty file";
    return Format("%.*s: not a picture in a known format (TGA, DDS, PNG, JPEG or BMP; %zu bytes)",
                  static_cast<int>(name.size()), name.data(), size);
}

// Only a failed result is changed; a success passes through with its value untouched.
template <typename T>
Result<T> Named(Result<T> result, std::string_view name) {
    if (!result) result.error = std::string(name) + ": " + result.error;
    return result;
}

// Checks run in order. The error_code forms do not throw: if exists itself fails it returns false,
// and the text says no such file.
std::string FileProblem(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return path.string() + ": no such file";
    if (!std::filesystem::is_regular_file(path, error)) return path.string() + ": not a file";
    return path.string() + ": cannot read the file";
}

// Whole-file reading sizes its buffer by seeking to the end, which a directory answers
// with nonsense; only regular files are read.
std::optional<Bytes> ReadPictureFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return platform::ReadFileBytes(path);
}

// A short file only sets eof and fail, so just bad() counts as an error. A result shorter than
// limit means the whole file was read, which ReadInfoFile relies on.
std::optional<Bytes> ReadFilePrefix(const std::filesystem::path& path, size_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    Bytes bytes(limit);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (file.bad()) return std::nullopt;
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

// Half the size of `source`, each pixel the mean of a 2x2 square; an odd last row or column
// is left out, a side of 1 stays 1.
MipLevel Downsample(const MipLevel& source) {
    // Halving rounds down and odd leftovers are dropped, so 5x3 becomes 2x1. On a side of 1, x1 or
    // y1 is clamped back to 0 and the same pixel is counted twice. Adding 2 before dividing by 4
    // rounds to the nearest value: channel values 0, 1, 1, 1 give (3 + 2) / 4 = 1.
    MipLevel target{std::max(1, source.width / 2), std::max(1, source.height / 2), {}};
    target.data.resize(LevelByteSize(PixelFormat::Rgba8, target.width, target.height));
    const auto at = [&source](int x, int y, int channel) {
        return static_cast<int>(source.data[(static_cast<size_t>(y) * source.width + x) * 4 + channel]);
    };
    for (int y = 0; y < target.height; ++y) {
        const int y0 = y * 2;
        const int y1 = std::min(y0 + 1, source.height - 1);
        for (int x = 0; x < target.width; ++x) {
            const int x0 = x * 2;
            const int x1 = std::min(x0 + 1, source.width - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                target.data[(static_cast<size_t>(y) * target.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return target;
}

// The same levels in another pixel format; `convert` gives the bytes of one level.
template <typename Convert>
Image ConvertLevels(const Image& source, PixelFormat format, Convert convert) {
    // The size of level 0 is copied unchanged; only each level's bytes go through convert.
    Image converted{source.width, source.height, format, {}};
    for (const MipLevel& level : source.levels) converted.levels.push_back({level.width, level.height, convert(level)});
    return converted;
}

}  // namespace

namespace detail {

// Leaves format at the Image default, Rgba8, so rgba must hold width * height * 4 bytes.
Image SingleLevelImage(int width, int height, Bytes rgba) {
    Image image;
    image.width = width;
    image.height = height;
    image.levels.push_back({width, height, std::move(rgba)});
    return image;
}

}  // namespace detail

const char* FileFormatName(FileFormat format) {
    switch (format) {
        case FileFormat::Tga: return "TGA";
        case FileFormat::Dds: return "DDS";
        case FileFormat::Png: return "PNG";
        case FileFormat::Jpeg: return "JPEG";
        case FileFormat::Bmp: return "BMP";
    }
    // Reached only for a value outside the named enumerators.
    return "?";
}

// Halves by shifting, never below 1: a size of 100 gives 12 at level 3 and 1 from level 7 on.
int MipDimension(int size, int level) { return std::max(1, size >> level); }

// Counts halvings of the longer side until it reaches 1: for 100 the sides are 100, 50, 25, 12, 6,
// 3, 1, so 7 levels, the same chain GenerateMipChain builds.
int FullMipCount(int width, int height) {
    int count = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++count;
    return count;
}

// JPEG and BMP fall to the default branch, the stb reader; only the DDS reader receives the
// options.
DecodeResult Decode(std::span<const uint8_t> bytes, std::string_view name, DecodeOptions options) {
    const std::optional<FileFormat> format = DetectFormat(bytes, name);
    if (!format) return Failure<Image>(UnknownFormat(name, bytes.size()));
    switch (*format) {
        case FileFormat::Tga: return Named(detail::DecodeTga(bytes), name);
        case FileFormat::Dds: return Named(detail::DecodeDds(bytes, options.keepCompressed), name);
        case FileFormat::Png: return Named(detail::DecodePng(bytes), name);
        default: return Named(detail::DecodeWithStb(bytes, *format), name);
    }
}

DecodeResult DecodeFile(const std::filesystem::path& path, DecodeOptions options) {
    const std::optional<Bytes> bytes = ReadPictureFile(path);
    if (!bytes) return Failure<Image>(FileProblem(path));
    return Decode(*bytes, path.string(), options);
}

InfoResult ReadInfo(std::span<const uint8_t> bytes, std::string_view name) {
    const std::optional<FileFormat> format = DetectFormat(bytes, name);
    if (!format) return Failure<ImageInfo>(UnknownFormat(name, bytes.size()));
    switch (*format) {
        case FileFormat::Tga: return Named(detail::ReadTgaInfo(bytes), name);
        case FileFormat::Dds: return Named(detail::ReadDdsInfo(bytes), name);
        case FileFormat::Png: return Named(detail::ReadPngInfo(bytes), name);
        default: return Named(detail::ReadInfoWithStb(bytes, *format), name);
    }
}

// A failure on a full prefix may only mean the header lies further in, so the whole file is read
// and parsed again. A failure on a shorter prefix already covered the whole file and is returned
// as it is.
InfoResult ReadInfoFile(const std::filesystem::path& path) {
    const std::optional<Bytes> prefix = ReadFilePrefix(path, kInfoPrefixBytes);
    if (!prefix) return Failure<ImageInfo>(FileProblem(path));
    InfoResult info = ReadInfo(*prefix, path.string());
    if (info || prefix->size() < kInfoPrefixBytes) return info;
    const std::optional<Bytes> whole = ReadPictureFile(path);
    if (!whole) return Failure<ImageInfo>(FileProblem(path));
    return ReadInfo(*whole, path.string());
}

Image ToRgba8(const Image& image) {
    // An Rgba8 image is returned as a copy, with no decoding.
    if (image.format == PixelFormat::Rgba8) return image;
    return ConvertLevels(image, PixelFormat::Rgba8, [&image](const MipLevel& level) {
        return detail::DecodeDxtLevel(image.format, level.data, level.width, level.height);
    });
}

// Existing levels are kept and new ones appended from the last, e.g. a single 8x4 level gains 4x2,
// 2x1 and 1x1. An image with no levels gets false.
bool GenerateMipChain(Image& image) {
    if (image.format != PixelFormat::Rgba8 || image.levels.empty()) return false;
    while (image.levels.back().width > 1 || image.levels.back().height > 1) {
        image.levels.push_back(Downsample(image.levels.back()));
    }
    return true;
}

Image CompressDxt(const Image& rgba, PixelFormat format) {
    assert(rgba.format == PixelFormat::Rgba8 && format != PixelFormat::Rgba8);
    // Every level becomes at least one block, even 1x1 ones, because BlocksAcross never gives 0.
    return ConvertLevels(rgba, format, [format](const MipLevel& level) {
        return detail::CompressDxtLevel(format, level.data, level.width, level.height);
    });
}

}  // namespace image
