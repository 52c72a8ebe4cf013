// PNG through libpng's simplified interface: unlike stb_image it checks the chunk CRCs, the
// zlib checksum and the closing chunk, so a damaged or cut-off file is reported instead of
// shown as noise.
#include <png.h>

#include <cassert>
#include <cstring>

#include "platform/image/Codecs.h"
#include "platform/sys/Log.h"

namespace image {

namespace {

using detail::Failure;
using detail::Success;
using platform::Format;

constexpr uint64_t kDeflateMaxRatio = 1032;

// Frees libpng's read state on every path.
class PngReader {
public:
    PngReader() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    std::string ReadHeader(std::span<const uint8_t> bytes) {
        if (!png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size())) return Problem();
        const png_uint_32 width = image_.width;
        const png_uint_32 height = image_.height;
        if (width > kMaxDimension || height > kMaxDimension) {
            return Format("picture too large (%ux%u)", width, height);
        }
        // Deflate packs at most 1032 bytes into one, and every row holds a filter byte and at
        // least a bit a pixel: a header that claims more than the file can hold is damaged,
        // and is refused before the pixels are allocated.
        const uint64_t leastRowData = static_cast<uint64_t>(height) * (1 + (width + 7) / 8);
        if (leastRowData > static_cast<uint64_t>(bytes.size()) * kDeflateMaxRatio) {
            return Format("truncated: %zu bytes cannot hold a %ux%u picture", bytes.size(), width, height);
        }
        return {};
    }

    std::string ReadPixels(Bytes& rgba) {
        image_.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image_));
        if (!png_image_finish_read(&image_, nullptr, rgba.data(), 0, nullptr)) return Problem();
        return {};
    }

    int Width() const { return static_cast<int>(image_.width); }
    int Height() const { return static_cast<int>(image_.height); }

private:
    std::string Problem() const { return Format("cannot decode the PNG data (%s)", image_.message); }

    png_image image_;
};

}  // namespace

namespace detail {

InfoResult ReadPngInfo(std::span<const uint8_t> bytes) {
    PngReader reader;
    if (std::string problem = reader.ReadHeader(bytes); !problem.empty()) return Failure<ImageInfo>(problem);
    return Success(ImageInfo{reader.Width(), reader.Height(), 1, FileFormat::Png, PixelFormat::Rgba8});
}

DecodeResult DecodePng(std::span<const uint8_t> bytes) {
    PngReader reader;
    if (std::string problem = reader.ReadHeader(bytes); !problem.empty()) return Failure<Image>(problem);
    Bytes rgba;
    if (std::string problem = reader.ReadPixels(rgba); !problem.empty()) return Failure<Image>(problem);
    return Success(SingleLevelImage(reader.Width(), reader.Height(), std::move(rgba)));
}

}  // namespace detail

Bytes EncodePng(std::span<const uint8_t> rgba, int width, int height) {
    assert(rgba.size() == LevelByteSize(PixelFormat::Rgba8, width, height));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The bound is never too small, so one pass of compression is enough.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        platform::LogError(Format("PNG encoding failed: %s", image.message));
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace image
