#pragma once
// The texture a movie's pictures are copied into. It is dynamic where the device has dynamic
// textures (the decoder thread may then write it without the device lock) and managed
// otherwise; on a device that only takes power-of-two sizes it is the next power of two up
// in each direction, and the picture fills its top-left part.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/video/MovieDecoder.h"

namespace video {

// What the device can do for a movie.
struct TextureCaps {
    bool dynamicTextures = true;
    bool powerOfTwoOnly = false;
};

// Where the picture lies in its texture.
struct TextureLayout {
    uint32_t width = 0;  // the texture's size
    uint32_t height = 0;
    float maxU = 1;  // texture coordinates of the picture's right and bottom edges
    float maxV = 1;
    bool operator==(const TextureLayout&) const = default;
};

TextureLayout ChooseTextureLayout(uint32_t videoWidth, uint32_t videoHeight, bool powerOfTwoOnly);

class MovieTexture {
public:
    // Null when the device refuses the texture (`failure` then says so).
    static std::unique_ptr<MovieTexture> Create(gfx::Device& device, uint32_t videoWidth, uint32_t videoHeight,
                                                const TextureCaps& caps, OpenFailure& failure);

    gfx::Texture& Texture() { return *texture_; }
    const TextureLayout& Layout() const { return layout_; }
    bool IsDynamic() const { return texture_->Usage() == gfx::TextureUsage::Dynamic; }

    // Copies a picture of the movie's size into the texture. Where the texture is larger,
    // the picture's last column and row are repeated once beyond it, so that filtering at
    // the picture's edge does not blend in the unused part.
    bool Copy(const VideoFrame& frame);

private:
    MovieTexture(std::unique_ptr<gfx::Texture> texture, const TextureLayout& layout)
        : texture_(std::move(texture)), layout_(layout) {}

    std::unique_ptr<gfx::Texture> texture_;
    TextureLayout layout_;
};

}  // namespace video
