#pragma once
// The OpenGL 3.3 core backend. The back buffer is a framebuffer object (RGB colour, 24-bit
// depth with 8-bit stencil) drawn upside down, so that its first row in memory is the top of
// the picture as the game sees it: reading back needs no flip, and Present flips while it
// scales into the window.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <unordered_map>

#include "platform/gfx/Backend.h"
#include "platform/gfx/gl/GlPrograms.h"

namespace gfx::gl {

class GlBackend final : public Backend {
public:
    // Null when the context cannot do what the device needs (logged).
    static std::unique_ptr<GlBackend> Create(const DeviceSettings& settings);
    ~GlBackend() override;

    uint32_t CreateTexture(const TextureDesc& desc) override;
    bool UploadTextureLevel(uint32_t handle, const TextureDesc& desc, uint32_t level,
                            std::span<const uint8_t> bytes) override;
    std::optional<platform::Bytes> ReadTextureLevel(uint32_t handle, const TextureDesc& desc, uint32_t level) override;
    void ReleaseTexture(uint32_t handle) override;
    uint32_t CreateBuffer(BufferKind kind, uint32_t size, BufferUsage usage) override;
    bool UploadBuffer(uint32_t handle, BufferKind kind, uint32_t offset, std::span<const uint8_t> bytes) override;
    void ReleaseBuffer(uint32_t handle, BufferKind kind) override;
    ResourceCounts LiveObjects() const override;
    bool SetRenderTarget(const Texture* target) override;
    void SceneBoundary(bool) override {}
    bool Clear(uint32_t flags, Color color, float z, uint32_t stencil, std::span<const Rect> rects,
               const DeviceState& state) override;
    bool Draw(const DrawRequest& request, const DeviceState& state) override;
    bool StretchRect(const Texture* source, const Rect& sourceRect, const Texture* destination,
                     const Rect& destinationRect, TextureFilter filter) override;
    std::optional<image::Image> ReadTarget(const Texture* target, uint32_t width, uint32_t height) override;
    bool Present(uint32_t windowWidth, uint32_t windowHeight) override;

    // Reads the default framebuffer (the window), top row first.
    std::optional<image::Image> ReadWindow(uint32_t width, uint32_t height);
    size_t ProgramCount() const { return programs_.Size(); }

private:
    struct GlTexture {
        GLuint texture = 0;
        GLuint framebuffer = 0;  // render targets
        GLuint ownDepth = 0;  // render targets larger than the back buffer
    };
    struct SamplerKey {
        uint32_t values[8];
        bool operator<(const SamplerKey& other) const;
    };

    explicit GlBackend(const DeviceSettings& settings);
    bool Initialize();
    GLuint FramebufferOf(const Texture* target) const;
    GLuint SamplerFor(const DeviceState& state, uint32_t stage);
    void ApplyRasterState(const DeviceState& state, const ShaderKey& key);
    void BindTextures(const DeviceState& state, const ShaderKey& key);
    bool BindVertices(const DrawRequest& request, const DeviceState& state);
    bool CheckErrors(const char* call);

    DeviceSettings settings_;
    GLuint backColor_ = 0;
    GLuint backDepth_ = 0;
    GLuint backFramebuffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint streamVertices_ = 0;  // user-pointer vertices
    GLuint streamIndices_ = 0;  // user-pointer indices
    GLuint currentFramebuffer_ = 0;
    bool mirrorClamp_ = false;
    uint32_t nextHandle_ = 1;
    std::unordered_map<uint32_t, GlTexture> textures_;
    std::unordered_map<uint32_t, GLuint> vertexBuffers_;
    std::unordered_map<uint32_t, GLuint> indexBuffers_;
    std::map<SamplerKey, GLuint> samplers_;
    ProgramCache programs_;
    bool errorReported_ = false;
};

}  // namespace gfx::gl
