// Feeds arbitrary bytes to every picture reader. Besides the sanitizers' checks, a decoded
// picture must be consistent: sizes in range, every level holding exactly its bytes, and the
// header query agreeing with the decoder.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/Image.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckDecoded(const image::Image& picture) {
    Require(picture.width > 0 && picture.width <= image::kMaxDimension);
    Require(picture.height > 0 && picture.height <= image::kMaxDimension);
    Require(!picture.levels.empty() && picture.MipCount() <= image::FullMipCount(picture.width, picture.height));
    for (int level = 0; level < picture.MipCount(); ++level) {
        const image::MipLevel& mip = picture.levels[level];
        Require(mip.width == image::MipDimension(picture.width, level));
        Require(mip.height == image::MipDimension(picture.height, level));
        Require(mip.data.size() == image::LevelByteSize(picture.format, mip.width, mip.height));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // A ".tga" name sends headers that fit no format to the TGA reader as well.
    for (const char* name : {"fuzz.tga", "fuzz.bin"}) {
        const image::DecodeResult decoded = image::Decode(bytes, name, {.keepCompressed = (size & 1) != 0});
        const image::InfoResult info = image::ReadInfo(bytes, name);
        if (!decoded) {
            Require(!decoded.error.empty());
            continue;
        }
        CheckDecoded(*decoded.value);
        Require(info && info.value->width == decoded.value->width && info.value->height == decoded.value->height &&
                info.value->mipCount == decoded.value->MipCount());
        const image::Image rgba = image::ToRgba8(*decoded.value);
        CheckDecoded(rgba);
    }
    return 0;
}
