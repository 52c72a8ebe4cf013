#pragma once
// The graphics device the game draws with: Direct3D 9's state model (render, texture-stage and
// sampler states, world/view/projection, eight lights, material, user clip planes, stencil,
// vertex declarations and streams, 16/32-bit indices, managed/dynamic/render-target textures)
// over one of two backends: OpenGL 3.3 core, or a null backend that records what it is asked
// to do (tests, and programs that need no pictures).
//
// The game always draws into a back buffer of a fixed size (1024x768) with a D24S8 depth-
// stencil buffer; Present shows it scaled and letterboxed in the window. Screen coordinates
// have their origin at the top left, as the game expects. Projected geometry whose edges fall
// on pixel edges covers exactly those pixels (so a picture drawn through the 2D camera shows
// texel for texel, without Direct3D 9's half-pixel blur); pretransformed (PositionT) vertices
// keep Direct3D's convention of pixel centres on whole numbers.
//
// Every call takes the device lock (Mutex(), the game's g_RenderMutex) for its duration; a
// caller holds it longer to keep a frame's drawing in one piece. All calls return false (or
// null) on failure and log the call that failed; none of them throws.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gfx/DeviceMutex.h"
#include "platform/gfx/Resources.h"
#include "platform/gfx/State.h"
#include "platform/gfx/Types.h"
#include "platform/image/Image.h"
#include "platform/math/Matrix.h"

namespace gfx {

class Backend;
struct DrawRequest;

struct DeviceSettings {
    uint32_t backBufferWidth = 1024;
    uint32_t backBufferHeight = 768;
};

// Live device objects; after the game released everything around a device loss, all zero.
struct ResourceCounts {
    uint32_t textures = 0;
    uint32_t vertexBuffers = 0;
    uint32_t indexBuffers = 0;
    uint32_t declarations = 0;
    uint32_t Total() const { return textures + vertexBuffers + indexBuffers + declarations; }
    bool operator==(const ResourceCounts&) const = default;
};

struct ImageTextureOptions {
    // Make the levels down to 1x1 when the image has only one (DXT images are decoded,
    // reduced and compressed again).
    bool fullMipChain = true;
    TextureUsage usage = TextureUsage::Managed;
};

class Device {
public:
    Device(std::unique_ptr<Backend> backend, std::unique_ptr<DeviceMutex> mutex, DeviceSettings settings);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device lock; the game's g_RenderMutex.
    DeviceMutex& Mutex() { return *mutex_; }
    uint32_t BackBufferWidth() const { return settings_.backBufferWidth; }
    uint32_t BackBufferHeight() const { return settings_.backBufferHeight; }

    // ---- Frames ----
    // Fails when a scene is already begun, or when a test asked for failures.
    bool BeginScene();
    bool EndScene();
    bool InScene() const;
    // The next `count` BeginScene calls fail (tests of the callers' failure paths).
    void FailNextBeginScenes(int count);
    // Clears the viewport (each of `rects` inside it, when given) of the current target.
    bool Clear(uint32_t clearFlags, Color color, float z, uint32_t stencil, std::span<const Rect> rects = {});
    // Shows the back buffer in a window of that many pixels, scaled with its aspect kept and
    // black bars around it. The window layer then swaps buffers while still holding Mutex().
    bool Present(uint32_t windowWidth, uint32_t windowHeight);

    // ---- States ----
    void SetRenderState(RenderState state, uint32_t value);
    template <class E>
        requires std::is_enum_v<E>
    void SetRenderState(RenderState state, E value) {
        SetRenderState(state, static_cast<uint32_t>(value));
    }
    void SetRenderStateFloat(RenderState state, float value) { SetRenderState(state, FloatBits(value)); }
    uint32_t GetRenderState(RenderState state) const;

    bool SetTextureStageState(uint32_t stage, StageState state, uint32_t value);
    template <class E>
        requires std::is_enum_v<E>
    bool SetTextureStageState(uint32_t stage, StageState state, E value) {
        return SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    uint32_t GetTextureStageState(uint32_t stage, StageState state) const;

    bool SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    template <class E>
        requires std::is_enum_v<E>
    bool SetSamplerState(uint32_t sampler, SamplerState state, E value) {
        return SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const;

    bool SetTransform(TransformState which, const math::Matrix& matrix);
    math::Matrix GetTransform(TransformState which) const;

    // Any index up to kMaxLightIndex; enabling an index never set creates the default light
    // (white directional along +z). Enabling a ninth light fails.
    bool SetLight(uint32_t index, const Light& light);
    std::optional<Light> GetLight(uint32_t index) const;
    bool LightEnable(uint32_t index, bool enable);
    bool IsLightEnabled(uint32_t index) const;

    void SetMaterial(const Material& material);
    Material GetMaterial() const;

    // World-space plane (a, b, c, d): points with a x + b y + c z + d >= 0 are kept while the
    // plane's bit is set in RenderState::ClipPlaneEnable.
    bool SetClipPlane(uint32_t index, const ClipPlane& plane);
    ClipPlane GetClipPlane(uint32_t index) const;

    bool SetViewport(const Viewport& viewport);
    Viewport GetViewport() const;
    void SetScissorRect(const Rect& rect);

    // The whole state at once (state blocks: save, change, put back). Bound objects that
    // were released in the meantime are left unbound.
    DeviceState CaptureState() const;
    void RestoreState(const DeviceState& state);
    // Back to the defaults, every object unbound, the back buffer the target.
    void ResetState();

    // ---- Objects ----
    std::unique_ptr<Texture> CreateTexture(const TextureDesc& desc);
    // A texture holding the image's levels: Rgba8 images become A8R8G8B8, DXT images keep
    // their blocks.
    std::unique_ptr<Texture> CreateTextureFromImage(const image::Image& image, const ImageTextureOptions& options = {});
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, BufferUsage usage = BufferUsage::Static);
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(uint32_t bytes, IndexFormat format,
                                                   BufferUsage usage = BufferUsage::Static);
    std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(std::span<const VertexElement> elements);
    ResourceCounts LiveResources() const;

    // ---- Binding ----
    bool SetTexture(uint32_t stage, Texture* texture);
    Texture* GetTexture(uint32_t stage) const;
    bool SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride);
    bool SetIndices(IndexBuffer* indices);
    // A declaration or a flexible vertex format; whichever was set last describes the vertices.
    bool SetVertexDeclaration(VertexDeclaration* declaration);
    bool SetFVF(uint32_t fvf);

    // ---- Drawing (inside BeginScene/EndScene) ----
    bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    bool DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                              uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);
    // Vertices (and indices) straight from memory, for small dynamic geometry. As with
    // Direct3D, stream 0 and the index buffer are unbound afterwards.
    bool DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    bool DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                const void* vertices, uint32_t stride);

    // ---- Render targets and reading back ----
    // Draw into a render-target texture (null: the back buffer). The viewport and the scissor
    // rectangle become the whole target.
    bool SetRenderTarget(Texture* target);
    Texture* GetRenderTarget() const;
    // Copies a rectangle of one target into a rectangle of another, scaling with the filter
    // (Point or Linear). Null texture: the back buffer; null rectangle: the whole target.
    bool StretchRect(Texture* source, const Rect* sourceRect, Texture* destination, const Rect* destinationRect,
                     TextureFilter filter);
    // RGBA8, top row first, alpha 255 (the back buffer has no alpha).
    std::optional<image::Image> ReadBackBuffer();
    std::optional<image::Image> ReadRenderTarget(Texture& target);

    // The backend, for backend-specific helpers (the null backend's call record).
    Backend& GetBackend() { return *backend_; }

private:
    friend class Texture;
    friend class Buffer;
    friend class VertexDeclaration;

    void Report(const std::string& text) const;
    bool Store(uint32_t* entry, uint32_t value, const char* call, uint32_t index, uint32_t state);
    math::Matrix* TransformSlot(TransformState which);
    const std::vector<VertexElement>* CurrentElements();
    bool PrepareDraw(const char* call, DrawRequest& request);
    bool StreamsHold(const char* call, const DrawRequest& request, uint64_t first, uint64_t count);
    bool DrawUserPointer(const char* call, DrawRequest& request, const void* vertices, uint32_t stride,
                         uint32_t vertexCount);
    bool IsTarget(const Texture* texture) const;
    void CoverWholeTarget();
    uint32_t TargetWidth() const;
    uint32_t TargetHeight() const;
    std::optional<platform::Bytes> ReadTextureLevel(Texture& texture, uint32_t level);
    bool FlushTexture(Texture& texture);
    bool UploadBuffer(Buffer& buffer, uint32_t offset, std::span<const uint8_t> bytes);
    void Unregister(Texture* texture);
    void Unregister(Buffer* buffer);
    void Unregister(VertexDeclaration* declaration);
    void DropReleasedBindings(DeviceState& state) const;

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<DeviceMutex> mutex_;
    DeviceSettings settings_;
    DeviceState state_;
    Texture* renderTarget_ = nullptr;
    bool inScene_ = false;
    int beginSceneFailures_ = 0;
    std::unordered_map<uint32_t, std::vector<VertexElement>> fvfLayouts_;
    std::unordered_set<Texture*> liveTextures_;
    std::unordered_set<Buffer*> liveBuffers_;
    std::unordered_set<VertexDeclaration*> liveDeclarations_;
    mutable std::unordered_set<std::string> reported_;
};

// The OpenGL device. Call it on the thread where the window's OpenGL 3.3 core context is
// current; the hooks move that context between threads (see DeviceMutex). Null when the
// context is unusable (reason logged).
std::unique_ptr<Device> CreateGlDevice(ContextHooks hooks, const DeviceSettings& settings = {});
// The recording device: no pictures, every call and the state of every draw kept (see
// null/NullBackend.h).
std::unique_ptr<Device> CreateNullDevice(const DeviceSettings& settings = {});

// Elements of a flexible vertex format (D3DFVF bits), in the order Direct3D lays them out.
std::vector<VertexElement> ElementsFromFvf(uint32_t fvf);
// Bytes one vertex of that format takes.
uint32_t FvfStride(uint32_t fvf);

}  // namespace gfx
