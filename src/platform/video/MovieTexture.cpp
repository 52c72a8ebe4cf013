/*
 * Sizes a movie's texture, makes it on the device and copies decoded pictures into it.
 * ChooseTextureLayout picks the texture size and how far across it the picture reaches. Create
 * tries a dynamic texture first and a managed one after, both with the same layout. Copy then
 * writes each frame into the texture's top level under a discard lock.
 */
#include "platform/video/MovieTexture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/sys/Log.h"

namespace video {

TextureLayout ChooseTextureLayout(uint32_t videoWidth, uint32_t videoHeight, bool powerOfTwoOnly) {
    TextureLayout layout{videoWidth, videoHeight, 1.0f, 1.0f};
    if (powerOfTwoOnly) {
        // For example, 320x240 with power-of-two only gives a 512x256 texture with maxU 0.625 and
        // maxV 0.9375; the max with 2 turns a 1-pixel or 0-pixel side into 2.
        layout.width = std::max(2u, std::bit_ceil(videoWidth));
        layout.height = std::max(2u, std::bit_ceil(videoHeight));
        layout.maxU = static_cast<float>(videoWidth) / static_cast<float>(layout.width);
        layout.maxV = static_cast<float>(videoHeight) / static_cast<float>(layout.height);
    }
    return layout;
}

std::unique_ptr<MovieTexture> MovieTexture::Create(gfx::Device& device, uint32_t videoWidth, uint32_t videoHeight,
                                                   const TextureCaps& caps, OpenFailure& failure) {
    const TextureLayout layout = ChooseTextureLayout(videoWidth, videoHeight, caps.powerOfTwoOnly);
    gfx::TextureDesc desc{layout.width, layout.height, 1, gfx::Format::X8R8G8B8, gfx::TextureUsage::Dynamic};
    std::unique_ptr<gfx::Texture> texture;
    // A refusal here, or caps without dynamic textures, falls through to a managed texture of the
    // same size.
    if (caps.dynamicTextures) {
        texture = device.CreateTexture(desc);
        if (texture) platform::LogDebug("Using Dynamic Textures");
    }
    if (!texture) {
        desc.usage = gfx::TextureUsage::Managed;
        texture = device.CreateTexture(desc);
        if (texture) platform::LogDebug("Bitwise copy of the sample");
    }
    if (!texture) {
        failure = {OpenError::NoTexture,
                   platform::Format("the device refused a %ux%u X8R8G8B8 texture", layout.width, layout.height)};
        return nullptr;
    }
    return std::unique_ptr<MovieTexture>(new MovieTexture(std::move(texture), layout));
}

bool MovieTexture::Copy(const VideoFrame& frame) {
    const uint32_t width = std::min(frame.width, layout_.width);
    const uint32_t height = std::min(frame.height, layout_.height);
    // Frames with no pixels, or with fewer bytes than their own width and height need, are
    // refused; a frame larger than the texture is clipped to it.
    if (width == 0 || height == 0 || frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height * 4) {
        return false;
    }
    // Every pixel that is ever sampled is written, so the old contents can go.
    const gfx::LockedRect locked = texture_->Lock(0, gfx::LockFlags::Discard);
    if (locked.bits == nullptr) return false;
    const size_t sourcePitch = static_cast<size_t>(frame.width) * 4;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = locked.bits + static_cast<size_t>(y) * locked.pitch;
        std::memcpy(row, frame.pixels.data() + y * sourcePitch, static_cast<size_t>(width) * 4);
        // The width is clipped to the texture's width, so this extra column is written only where
        // the texture has room for it.
        if (width < layout_.width) std::memcpy(row + width * 4, row + (width - 1) * 4, 4);
    }
    if (height < layout_.height) {
        // The last row is copied one row down, including the repeated column's pixel where there
        // is one: 320x240 in 512x256 copies 321 pixels from row 239 into row 240.
        const size_t bytes = static_cast<size_t>(std::min(width + 1, layout_.width)) * 4;
        std::memcpy(locked.bits + static_cast<size_t>(height) * locked.pitch,
                    locked.bits + static_cast<size_t>(height - 1) * locked.pitch, bytes);
    }
    return texture_->Unlock(0);
}

}  // namespace video
