#pragma once
// What a backend does for the Device: make, fill and release textures and buffers, and carry
// out clears, draws, copies, read-backs and presents with the state the Device hands it.
// Handles are the backend's own numbers, never 0. Every call arrives with the device lock
// held (and, for OpenGL, the context current).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Resources.h"
#include "platform/gfx/State.h"
#include "platform/image/Image.h"

namespace gfx {

// One draw, with everything resolved that the state alone does not say.
struct DrawRequest {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    uint32_t count = 0;  // vertices (or indices, when indexed) read
    bool indexed = false;
    uint32_t startVertex = 0;  // not indexed: first vertex
    int32_t baseVertex = 0;  // indexed: added to every index
    uint32_t startIndex = 0;  // indexed: first index
    uint32_t minVertexIndex = 0;
    uint32_t numVertices = 0;
    IndexFormat indexFormat = IndexFormat::Index16;
    // User-pointer draws: stream 0 and the indices come from memory instead of buffers.
    std::span<const uint8_t> userVertices;
    uint32_t userStride = 0;
    std::span<const uint8_t> userIndices;
    const std::vector<VertexElement>* elements = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual uint32_t CreateTexture(const TextureDesc& desc) = 0;
    // `bytes` holds the whole level in the texture's format, rows RowPitch apart.
    virtual bool UploadTextureLevel(uint32_t handle, const TextureDesc& desc, uint32_t level,
                                    std::span<const uint8_t> bytes) = 0;
    virtual std::optional<platform::Bytes> ReadTextureLevel(uint32_t handle, const TextureDesc& desc,
                                                            uint32_t level) = 0;
    virtual void ReleaseTexture(uint32_t handle) = 0;

    virtual uint32_t CreateBuffer(BufferKind kind, uint32_t size, BufferUsage usage) = 0;
    virtual bool UploadBuffer(uint32_t handle, BufferKind kind, uint32_t offset, std::span<const uint8_t> bytes) = 0;
    virtual void ReleaseBuffer(uint32_t handle, BufferKind kind) = 0;
    // Live textures and buffers as the backend counts them.
    virtual ResourceCounts LiveObjects() const = 0;

    // Null target: the back buffer.
    virtual bool SetRenderTarget(const Texture* target) = 0;
    virtual void SceneBoundary(bool begin) = 0;
    virtual bool Clear(uint32_t flags, Color color, float z, uint32_t stencil, std::span<const Rect> rects,
                       const DeviceState& state) = 0;
    virtual bool Draw(const DrawRequest& request, const DeviceState& state) = 0;
    virtual bool StretchRect(const Texture* source, const Rect& sourceRect, const Texture* destination,
                             const Rect& destinationRect, TextureFilter filter) = 0;
    // RGBA8, top row first.
    virtual std::optional<image::Image> ReadTarget(const Texture* target, uint32_t width, uint32_t height) = 0;
    virtual bool Present(uint32_t windowWidth, uint32_t windowHeight) = 0;
};

}  // namespace gfx
