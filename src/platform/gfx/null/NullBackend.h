#pragma once
// The recording backend: it draws nothing and keeps every call it gets, with a copy of the
// device state each draw and clear saw. Tests ask it what was drawn and how. Clears are
// remembered per target, so reading a target back gives its last clear colour; texture and
// buffer contents are kept, so locks read back what was written.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/Backend.h"

namespace gfx {

enum class CallKind {
    BeginScene,
    EndScene,
    Clear,
    Draw,
    SetRenderTarget,
    StretchRect,
    ReadTarget,
    Present,
    CreateTexture,
    UploadTexture,
    ReleaseTexture,
    CreateBuffer,
    UploadBuffer,
    ReleaseBuffer,
};
const char* CallKindName(CallKind kind);

struct RecordedCall {
    CallKind kind = CallKind::Draw;
    std::shared_ptr<const DeviceState> state;  // draws and clears
    // Draws.
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    bool indexed = false;
    bool userPointer = false;
    uint32_t startVertex = 0;
    int32_t baseVertex = 0;
    uint32_t startIndex = 0;
    uint32_t minVertexIndex = 0;
    uint32_t numVertices = 0;
    std::vector<VertexElement> elements;
    platform::Bytes userVertices;
    uint32_t userStride = 0;
    platform::Bytes userIndices;
    // Clears.
    uint32_t clearFlags = 0;
    Color color = 0;
    float z = 0;
    uint32_t stencil = 0;
    std::vector<Rect> rects;
    // Targets and objects: the render target (null: back buffer), the copy's rectangles,
    // the object handle and level, the window size of a present.
    const Texture* target = nullptr;
    const Texture* source = nullptr;
    Rect sourceRect;
    Rect destinationRect;
    uint32_t handle = 0;
    uint32_t level = 0;
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
};

class NullBackend final : public Backend {
public:
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<const RecordedCall*> CallsOf(CallKind kind) const;
    void ForgetCalls() { calls_.clear(); }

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
    void SceneBoundary(bool begin) override;
    bool Clear(uint32_t flags, Color color, float z, uint32_t stencil, std::span<const Rect> rects,
               const DeviceState& state) override;
    bool Draw(const DrawRequest& request, const DeviceState& state) override;
    bool StretchRect(const Texture* source, const Rect& sourceRect, const Texture* destination,
                     const Rect& destinationRect, TextureFilter filter) override;
    std::optional<image::Image> ReadTarget(const Texture* target, uint32_t width, uint32_t height) override;
    bool Present(uint32_t windowWidth, uint32_t windowHeight) override;

private:
    RecordedCall& Record(CallKind kind);
    uint32_t TargetKey(const Texture* target) const;

    std::vector<RecordedCall> calls_;
    uint32_t nextHandle_ = 1;
    std::map<std::pair<uint32_t, uint32_t>, platform::Bytes> textureLevels_;  // (handle, level)
    std::map<uint32_t, uint32_t> liveTextures_;  // handle -> levels
    std::map<uint32_t, BufferKind> liveBuffers_;
    std::map<uint32_t, Color> targetColors_;  // target key (0: back buffer) -> last clear colour
    const Texture* target_ = nullptr;
};

// The recording backend of a device made by CreateNullDevice; null for any other device.
NullBackend* NullBackendOf(Device& device);

}  // namespace gfx
