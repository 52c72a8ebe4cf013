#pragma once
// The per-format readers behind Decode and ReadInfo (not for use outside this folder). Their
// error texts say what is wrong but not which file; Decode puts the name in front.
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/Image.h"

namespace image::detail {

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutLe16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutLe32(Bytes& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

template <typename T>
Result<T> Failure(std::string error) {
    Result<T> result;
    result.error = std::move(error);
    return result;
}
template <typename T>
Result<T> Success(T value) {
    Result<T> result;
    result.value = std::move(value);
    return result;
}

// One-level Rgba8 image around decoded pixels.
Image SingleLevelImage(int width, int height, Bytes rgba);

bool LooksLikeTga(std::span<const uint8_t> bytes);
DecodeResult DecodeTga(std::span<const uint8_t> bytes);
InfoResult ReadTgaInfo(std::span<const uint8_t> bytes);

bool LooksLikeDds(std::span<const uint8_t> bytes);
DecodeResult DecodeDds(std::span<const uint8_t> bytes, bool keepCompressed);
InfoResult ReadDdsInfo(std::span<const uint8_t> bytes);

InfoResult ReadPngInfo(std::span<const uint8_t> bytes);
DecodeResult DecodePng(std::span<const uint8_t> bytes);

// JPEG and BMP.
DecodeResult DecodeWithStb(std::span<const uint8_t> bytes, FileFormat format);
InfoResult ReadInfoWithStb(std::span<const uint8_t> bytes, FileFormat format);

size_t DxtBlockBytes(PixelFormat format);
// Blocks in a row (or column) of a DXT level `size` pixels wide (or high).
int BlocksAcross(int size);
// One 4x4 block into 16 Rgba8 pixels, rows top first.
void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t rgba[64]);
// `blocks` must hold LevelByteSize(format, width, height) bytes.
Bytes DecodeDxtLevel(PixelFormat format, std::span<const uint8_t> blocks, int width, int height);
Bytes CompressDxtLevel(PixelFormat format, std::span<const uint8_t> rgba, int width, int height);

}  // namespace image::detail
