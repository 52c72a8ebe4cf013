// JPEG and BMP through stb_image, and the JPEG writer of stb_image_write. stb keeps its
// failure reason per thread, so pictures may be decoded on any thread. stb refuses a JPEG
// without its end marker, but reads the rows a cut-off BMP lacks as zeros, so a BMP's length
// is checked first.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cassert>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/image/Codecs.h"
#include "platform/sys/Log.h"

namespace image {

namespace {

using detail::Failure;
using detail::Le16;
using detail::Le32;
using detail::Success;
using platform::Format;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb takes lengths as int.
bool FitsStb(std::span<const uint8_t> bytes) { return bytes.size() <= static_cast<size_t>(INT_MAX); }

std::string StbProblem(FileFormat format) {
    const char* reason = stbi_failure_reason();
    return Format("cannot decode the %s data (%s)", FileFormatName(format), reason ? reason : "unknown reason");
}

// Uncompressed and bit-field BMPs must hold every row (rows are padded to 4 bytes).
// Compressed ones are left to stb, which refuses what it cannot read.
std::string BmpLengthProblem(std::span<const uint8_t> bytes) {
    if (bytes.size() < 30) return {};
    const uint32_t dataOffset = Le32(&bytes[10]);
    const uint32_t infoSize = Le32(&bytes[14]);
    int64_t width = 0, height = 0, bitsPerPixel = 0;
    uint32_t compression = 0;
    if (infoSize == 12) {
        width = Le16(&bytes[18]);
        height = Le16(&bytes[20]);
        bitsPerPixel = Le16(&bytes[24]);
    } else {
        if (bytes.size() < 34) return {};
        width = static_cast<int32_t>(Le32(&bytes[18]));
        height = static_cast<int32_t>(Le32(&bytes[22]));
        bitsPerPixel = Le16(&bytes[28]);
        compression = Le32(&bytes[30]);
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (dataOffset == 0 || !uncompressed || width <= 0 || width > kMaxDimension) return {};
    const int64_t rows = height < 0 ? -height : height;
    const int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    const int64_t needed = dataOffset + stride * rows;
    if (static_cast<int64_t>(bytes.size()) < needed) {
        return Format("truncated pixel data: %zu of %lld bytes", bytes.size(), static_cast<long long>(needed));
    }
    return {};
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

namespace detail {

InfoResult ReadInfoWithStb(std::span<const uint8_t> bytes, FileFormat format) {
    if (!FitsStb(bytes)) return Failure<ImageInfo>("file too large");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        return Failure<ImageInfo>(StbProblem(format));
    }
    const int64_t rows = std::llabs(height);  // a top-down BMP gives its height negative
    if (width <= 0 || rows == 0) return Failure<ImageInfo>(Format("empty picture (%dx%d)", width, height));
    if (width > kMaxDimension || rows > kMaxDimension) {
        return Failure<ImageInfo>(Format("picture too large (%dx%lld)", width, static_cast<long long>(rows)));
    }
    return Success(ImageInfo{width, static_cast<int>(rows), 1, format, PixelFormat::Rgba8});
}

DecodeResult DecodeWithStb(std::span<const uint8_t> bytes, FileFormat format) {
    // The header is checked first so that a damaged size never reaches the allocator.
    InfoResult info = ReadInfoWithStb(bytes, format);
    if (!info) return Failure<Image>(info.error);
    if (format == FileFormat::Bmp) {
        if (std::string problem = BmpLengthProblem(bytes); !problem.empty()) return Failure<Image>(problem);
    }
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!pixels) return Failure<Image>(StbProblem(format));
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return Success(SingleLevelImage(width, height, Bytes(pixels.get(), pixels.get() + size)));
}

}  // namespace detail

Bytes EncodeJpeg(std::span<const uint8_t> rgba, int width, int height, int quality) {
    assert(rgba.size() == LevelByteSize(PixelFormat::Rgba8, width, height));
    Bytes out;
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba.data(), quality)) out.clear();
    return out;
}

}  // namespace image
