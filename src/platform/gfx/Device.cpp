/*
 * Validates Direct3D-style calls to a graphics device and forwards the accepted ones to a Backend,
 * which owns the actual GPU objects. Most calls take the device mutex first. They then check their
 * arguments against the recorded DeviceState and the sets of live textures, buffers and
 * declarations, and they report a refusal once through Report instead of passing it on. Objects
 * created here are registered in those live sets and leave them through Unregister, which also
 * clears any binding to them, so the recorded state drops pointers to released objects. Draws must
 * come between BeginScene and EndScene, after a vertex declaration or FVF with a position is
 * bound.
 */
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Backend.h"
#include "platform/sys/Log.h"

namespace gfx {

using Guard = std::lock_guard<DeviceMutex>;

namespace {

// Largest width or height CreateTexture accepts, in texels; it is checked before the mip count is
// computed.
constexpr uint32_t kMaxTextureSize = 16384;

// The formats CreateTexture accepts; any other value, including Format::Unknown, makes it refuse
// the texture.
bool IsSupportedFormat(Format format) {
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8:
    case Format::L8:
    case Format::A8L8:
    case Format::Dxt1:
    case Format::Dxt3:
    case Format::Dxt5: return true;
    default: return false;
    }
}

// Maps an image pixel format to the texture format that holds its bytes; a value outside the four
// cases gives Format::Unknown, which CreateTexture then refuses.
Format FormatOfImage(image::PixelFormat format) {
    switch (format) {
    case image::PixelFormat::Rgba8: return Format::A8R8G8B8;
    case image::PixelFormat::Dxt1: return Format::Dxt1;
    case image::PixelFormat::Dxt3: return Format::Dxt3;
    case image::PixelFormat::Dxt5: return Format::Dxt5;
    }
    return Format::Unknown;
}

// An image's levels in the byte order of the texture format: RGBA pixels become B, G, R, A.
platform::Bytes LevelInTextureOrder(const image::MipLevel& level, image::PixelFormat format) {
    // The level's bytes are copied, so the source image keeps its RGBA order.
    platform::Bytes bytes = level.data;
    if (format == image::PixelFormat::Rgba8) {
        // Swaps the first and third byte of each whole 4-byte pixel, so bytes 10, 20, 30, 40
        // become 30, 20, 10, 40; a trailing partial pixel is left as it is.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            std::swap(bytes[i], bytes[i + 2]);
        }
    }
    return bytes;
}

// The image with every level down to 1x1; a compressed image is decoded, reduced and
// compressed again below its first level, which keeps the original blocks.
image::Image WithFullMipChain(const image::Image& source) {
    // An uncompressed image only needs the missing levels generated on a copy.
    if (source.format == image::PixelFormat::Rgba8) {
        image::Image full = source;
        image::GenerateMipChain(full);
        return full;
    }
    // Compressed levels are decoded to RGBA8, the chain is generated on that copy, and the result
    // is compressed back to the source's DXT format.
    image::Image rgba = image::ToRgba8(source);
    image::GenerateMipChain(rgba);
    image::Image full = image::CompressDxt(rgba, source.format);
    // Level 0 is put back from the source, so its blocks stay exactly the ones given rather than a
    // decode-and-recompress of them.
    full.levels[0] = source.levels[0];
    return full;
}

// Accepts an element only on an existing stream, with a used type no higher than Float16x4 in the
// DeclType order, and a known usage; colours are limited to usage indices 0 and 1, and texture
// coordinates to one index per texture stage.
bool ValidElement(const VertexElement& element) {
    if (element.stream >= kMaxStreams || element.type == DeclType::Unused ||
        static_cast<uint8_t>(element.type) > static_cast<uint8_t>(DeclType::Float16x4)) {
        return false;
    }
    switch (element.usage) {
    case DeclUsage::Position:
    case DeclUsage::PositionT:
    case DeclUsage::Normal:
    case DeclUsage::PointSize:
    case DeclUsage::BlendWeight:
    case DeclUsage::BlendIndices:
    case DeclUsage::Tangent:
    case DeclUsage::Binormal:
    case DeclUsage::Fog:
    case DeclUsage::Depth:
    case DeclUsage::TessFactor:
    case DeclUsage::Sample: return true;
    case DeclUsage::Color: return element.usageIndex < 2;
    case DeclUsage::TexCoord: return element.usageIndex < kMaxTextureStages;
    }
    // Any usage not listed above is refused.
    return false;
}

// A layout is drawable only with a Position or PositionT element at usage index 0; a position at
// index 1 alone does not count.
bool HasPosition(const std::vector<VertexElement>& elements) {
    return std::any_of(elements.begin(), elements.end(), [](const VertexElement& e) {
        return (e.usage == DeclUsage::Position || e.usage == DeclUsage::PositionT) && e.usageIndex == 0;
    });
}

// Bytes of a stream that vertices [first, first + count) read.
uint64_t StreamBytesNeeded(const std::vector<VertexElement>& elements, uint32_t stream, uint64_t first,
                           uint64_t count, uint32_t stride) {
    // elementEnd becomes the furthest byte any element on this stream reaches within one vertex.
    uint64_t elementEnd = 0;
    for (const VertexElement& e : elements) {
        if (e.stream == stream) {
            elementEnd = std::max<uint64_t>(elementEnd, e.offset + DeclTypeSize(e.type));
        }
    }
    // Zero tells the caller that the stream is unused by the layout or that nothing is drawn.
    if (elementEnd == 0 || count == 0) {
        return 0;
    }
    // The last vertex needs only elementEnd bytes, not a full stride: with stride 32, elements
    // ending at byte 20, first 10 and count 5, this gives 14 * 32 + 20 = 468.
    return (first + count - 1) * stride + elementEnd;
}

// The entry of a per-stage table, or null when the stage or the state is out of range.
template <class Table>
auto TableEntry(Table& table, uint32_t index, uint32_t state) -> decltype(&table[0][0]) {
    // Rows are taken to share table[0]'s length; the index test runs first, so table[0] is only
    // read when the table has at least one row.
    return index < table.size() && state < table[0].size() ? &table[index][state] : nullptr;
}

// Builds the common part of a draw; count comes from VertexCountOf and is later used as the vertex
// count of plain draws and as the index count of indexed ones.
DrawRequest RequestFor(PrimitiveType type, uint32_t primitiveCount) {
    DrawRequest request;
    request.type = type;
    request.primitiveCount = primitiveCount;
    request.count = VertexCountOf(type, primitiveCount);
    return request;
}

}  // namespace

// ---- Life ------------------------------------------------------------------------------------

Device::Device(std::unique_ptr<Backend> backend, std::unique_ptr<DeviceMutex> mutex, DeviceSettings settings)
    : backend_(std::move(backend)), mutex_(std::move(mutex)), settings_(settings) {
    // Sets the initial viewport and scissor rectangle from the target size, so the first draws
    // cover the whole target without a SetViewport call.
    CoverWholeTarget();
}

// As Direct3D does whenever the target changes: the viewport and the scissor rectangle
// become the whole target.
void Device::CoverWholeTarget() {
    // With no render target bound, the size is the back buffer's from settings_; for example, 1280
    // x 720 gives a viewport at 0, 0 of 1280 x 720 with depth 0..1.
    state_.viewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    state_.scissorRect = {0, 0, static_cast<int32_t>(TargetWidth()), static_cast<int32_t>(TargetHeight())};
}

// Objects still alive lose their backend handles here and have device_ cleared, so they no longer
// refer to this device once it is gone.
Device::~Device() {
    Guard guard(*mutex_);
    // Counts the objects still registered; a non-zero total is logged as a warning before they are
    // released.
    const size_t left = liveTextures_.size() + liveBuffers_.size() + liveDeclarations_.size();
    if (left > 0) {
        platform::LogWarning(platform::Format("gfx: %zu device objects outlive the device", left));
    }
    for (Texture* texture : liveTextures_) {
        backend_->ReleaseTexture(texture->handle_);
        texture->device_ = nullptr;
    }
    for (Buffer* buffer : liveBuffers_) {
        backend_->ReleaseBuffer(buffer->handle_, buffer->kind_);
        buffer->device_ = nullptr;
    }
    for (VertexDeclaration* declaration : liveDeclarations_) {
        declaration->device_ = nullptr;
    }
    // The backend's own objects go while the context is still current here.
    backend_.reset();
}

// Logs each distinct message once; after 256 distinct messages the set stops growing and further
// new messages are not logged.
void Device::Report(const std::string& text) const {
    // A broken draw repeats every frame; its message is worth one line, not sixty a second.
    if (reported_.size() < 256 && reported_.insert(text).second) {
        platform::LogError("gfx: " + text);
    }
}

// ---- Frames ----------------------------------------------------------------------------------

bool Device::BeginScene() {
    Guard guard(*mutex_);
    // FailNextBeginScenes(n) makes the next n calls fail here before any other check, leaving
    // inScene_ and the backend untouched.
    if (beginSceneFailures_ > 0) {
        --beginSceneFailures_;
        return false;
    }
    if (inScene_) {
        Report("BeginScene: a scene is already begun");
        return false;
    }
    // SceneBoundary(true) follows only a successful begin, and EndScene signals only when a scene
    // is open, so the backend sees begins and ends strictly alternating.
    inScene_ = true;
    backend_->SceneBoundary(true);
    return true;
}

bool Device::EndScene() {
    Guard guard(*mutex_);
    if (!inScene_) {
        Report("EndScene without BeginScene");
        return false;
    }
    inScene_ = false;
    backend_->SceneBoundary(false);
    return true;
}

bool Device::InScene() const {
    Guard guard(*mutex_);
    return inScene_;
}

// Negative counts become zero, which turns forced failures off.
void Device::FailNextBeginScenes(int count) {
    Guard guard(*mutex_);
    beginSceneFailures_ = std::max(0, count);
}

bool Device::Clear(uint32_t clearFlags, Color color, float z, uint32_t stencil, std::span<const Rect> rects) {
    Guard guard(*mutex_);
    // Refused when the flags are zero or any bit beyond Target, ZBuffer and Stencil is set. An
    // out-of-range depth is not refused but clamped, so z = 1.5 clears to 1.0. No scene is
    // required.
    if ((clearFlags & ~(ClearFlags::Target | ClearFlags::ZBuffer | ClearFlags::Stencil)) != 0 || clearFlags == 0) {
        Report(platform::Format("Clear: invalid flags 0x%x", clearFlags));
        return false;
    }
    return backend_->Clear(clearFlags, color, std::clamp(z, 0.0f, 1.0f), stencil, rects, state_);
}

bool Device::Present(uint32_t windowWidth, uint32_t windowHeight) {
    Guard guard(*mutex_);
    // Presents without checking scene state; the window size goes to the backend unchanged.
    return backend_->Present(windowWidth, windowHeight);
}

// ---- States ----------------------------------------------------------------------------------

void Device::SetRenderState(RenderState state, uint32_t value) {
    Guard guard(*mutex_);
    // Values of known states are stored without checks; GetRenderState returns 0 for an unknown
    // state.
    if (static_cast<uint32_t>(state) >= kRenderStateCount) {
        Report(platform::Format("SetRenderState: unknown state %u", static_cast<uint32_t>(state)));
        return;
    }
    state_.Set(state, value);
}

uint32_t Device::GetRenderState(RenderState state) const {
    Guard guard(*mutex_);
    return static_cast<uint32_t>(state) < kRenderStateCount ? state_.Get(state) : 0;
}

// Shared by the stage and sampler setters: a null entry from TableEntry means the stage or state
// is out of range, and it is reported with the call's name and both numbers.
bool Device::Store(uint32_t* entry, uint32_t value, const char* call, uint32_t index, uint32_t state) {
    if (entry == nullptr) {
        Report(platform::Format("%s: %u, state %u out of range", call, index, state));
        return false;
    }
    *entry = value;
    return true;
}

bool Device::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    Guard guard(*mutex_);
    return Store(TableEntry(state_.stageStates, stage, static_cast<uint32_t>(state)), value, "SetTextureStageState",
                 stage, static_cast<uint32_t>(state));
}

uint32_t Device::GetTextureStageState(uint32_t stage, StageState state) const {
    Guard guard(*mutex_);
    // An out-of-range stage or state reads as 0 rather than failing.
    const uint32_t* entry = TableEntry(state_.stageStates, stage, static_cast<uint32_t>(state));
    return entry != nullptr ? *entry : 0;
}

bool Device::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    Guard guard(*mutex_);
    return Store(TableEntry(state_.samplerStates, sampler, static_cast<uint32_t>(state)), value, "SetSamplerState",
                 sampler, static_cast<uint32_t>(state));
}

uint32_t Device::GetSamplerState(uint32_t sampler, SamplerState state) const {
    Guard guard(*mutex_);
    const uint32_t* entry = TableEntry(state_.samplerStates, sampler, static_cast<uint32_t>(state));
    return entry != nullptr ? *entry : 0;
}

// Maps World, View and Projection to their matrices, and Texture0 onward to the per-stage texture
// transforms, so Texture0 + 2 gives textureTransforms[2]. Anything else, including Texture0 +
// kMaxTextureStages, gives null.
math::Matrix* Device::TransformSlot(TransformState which) {
    const uint32_t value = static_cast<uint32_t>(which);
    if (which == TransformState::World) {
        return &state_.world;
    }
    if (which == TransformState::View) {
        return &state_.view;
    }
    if (which == TransformState::Projection) {
        return &state_.projection;
    }
    const uint32_t first = static_cast<uint32_t>(TransformState::Texture0);
    if (value >= first && value < first + kMaxTextureStages) {
        return &state_.textureTransforms[value - first];
    }
    return nullptr;
}

bool Device::SetTransform(TransformState which, const math::Matrix& matrix) {
    Guard guard(*mutex_);
    math::Matrix* slot = TransformSlot(which);
    if (slot == nullptr) {
        Report(platform::Format("SetTransform: unknown transform %u", static_cast<uint32_t>(which)));
        return false;
    }
    *slot = matrix;
    return true;
}

math::Matrix Device::GetTransform(TransformState which) const {
    Guard guard(*mutex_);
    // TransformSlot only looks the slot up, so casting away const to reuse it leaves the state
    // unchanged; an unknown transform reads as the identity matrix.
    const math::Matrix* slot = const_cast<Device*>(this)->TransformSlot(which);
    return slot != nullptr ? *slot : math::Identity();
}

bool Device::SetLight(uint32_t index, const Light& light) {
    Guard guard(*mutex_);
    // Indices up to and including kMaxLightIndex are accepted.
    if (index > kMaxLightIndex) {
        Report(platform::Format("SetLight: index %u out of range", index));
        return false;
    }
    if (state_.lights.size() <= index) {
        // Growing the list adds default slots for every index skipped, e.g. SetLight(5) on an
        // empty list creates slots 0 to 5.
        state_.lights.resize(index + 1);
    }
    state_.lights[index].light = light;
    return true;
}

std::optional<Light> Device::GetLight(uint32_t index) const {
    Guard guard(*mutex_);
    // Only indices never reached by SetLight or LightEnable give nullopt; slots created by growing
    // return their default light.
    if (index >= state_.lights.size()) {
        return std::nullopt;
    }
    return state_.lights[index].light;
}

bool Device::LightEnable(uint32_t index, bool enable) {
    Guard guard(*mutex_);
    if (index > kMaxLightIndex) {
        Report(platform::Format("LightEnable: index %u out of range", index));
        return false;
    }
    if (state_.lights.size() <= index) {
        state_.lights.resize(index + 1);
    }
    LightSlot& slot = state_.lights[index];
    // The active-light limit is checked only when a disabled slot is switched on; disabling, or
    // enabling an already enabled slot, always succeeds. With kMaxActiveLights slots already on,
    // enabling another fails, though the list may have grown to hold it.
    if (enable && !slot.enabled) {
        const auto enabled = std::count_if(state_.lights.begin(), state_.lights.end(),
                                           [](const LightSlot& s) { return s.enabled; });
        if (enabled >= static_cast<long>(kMaxActiveLights)) {
            Report(platform::Format("LightEnable(%u): %u lights are enabled already", index, kMaxActiveLights));
            return false;
        }
    }
    slot.enabled = enable;
    return true;
}

bool Device::IsLightEnabled(uint32_t index) const {
    Guard guard(*mutex_);
    // Indices past the list read as disabled.
    return index < state_.lights.size() && state_.lights[index].enabled;
}

void Device::SetMaterial(const Material& material) {
    Guard guard(*mutex_);
    state_.material = material;
}

Material Device::GetMaterial() const {
    Guard guard(*mutex_);
    return state_.material;
}

bool Device::SetClipPlane(uint32_t index, const ClipPlane& plane) {
    Guard guard(*mutex_);
    if (index >= kMaxClipPlanes) {
        Report(platform::Format("SetClipPlane: index %u out of range", index));
        return false;
    }
    state_.clipPlanes[index] = plane;
    return true;
}

ClipPlane Device::GetClipPlane(uint32_t index) const {
    Guard guard(*mutex_);
    // An out-of-range index reads as a default ClipPlane.
    return index < kMaxClipPlanes ? state_.clipPlanes[index] : ClipPlane{};
}

bool Device::SetViewport(const Viewport& viewport) {
    Guard guard(*mutex_);
    // Edges are summed in 64 bits so a large x plus width cannot wrap around and pass the check; x
    // = 4000000000 with width 500000000 gives 4500000000, larger than any target.
    const uint64_t right = uint64_t{viewport.x} + viewport.width;
    const uint64_t bottom = uint64_t{viewport.y} + viewport.height;
    // Besides fitting the current target, depth must satisfy 0 <= minZ <= maxZ <= 1; the negated
    // form also refuses NaN depths, since every comparison with NaN is false.
    if (viewport.width == 0 || viewport.height == 0 || right > TargetWidth() || bottom > TargetHeight() ||
        !(viewport.minZ >= 0.0f && viewport.minZ <= viewport.maxZ && viewport.maxZ <= 1.0f)) {
        Report(platform::Format("SetViewport(%u, %u, %u x %u, %g..%g) does not fit the %u x %u target", viewport.x,
                                viewport.y, viewport.width, viewport.height, viewport.minZ, viewport.maxZ,
                                TargetWidth(), TargetHeight()));
        return false;
    }
    state_.viewport = viewport;
    return true;
}

Viewport Device::GetViewport() const {
    Guard guard(*mutex_);
    return state_.viewport;
}

void Device::SetScissorRect(const Rect& rect) {
    Guard guard(*mutex_);
    // The scissor rectangle is stored without any check against the target.
    state_.scissorRect = rect;
}

DeviceState Device::CaptureState() const {
    Guard guard(*mutex_);
    // The copy holds raw pointers to bound objects; RestoreState drops those released in the
    // meantime.
    return state_;
}

void Device::RestoreState(const DeviceState& state) {
    Guard guard(*mutex_);
    state_ = state;
    // A captured state may bind objects destroyed since the capture; those bindings become null
    // instead of dangling. The render target is a separate member and is not restored here.
    DropReleasedBindings(state_);
}

void Device::ResetState() {
    Guard guard(*mutex_);
    // The render target is cleared before CoverWholeTarget, so the viewport and scissor are sized
    // to the back buffer.
    state_ = DeviceState();
    renderTarget_ = nullptr;
    backend_->SetRenderTarget(nullptr);
    CoverWholeTarget();
}

// ---- Objects ---------------------------------------------------------------------------------

std::unique_ptr<Texture> Device::CreateTexture(const TextureDesc& requested) {
    Guard guard(*mutex_);
    // Validation works on a copy, so the refusal message can show the caller's own values,
    // including levels = 0.
    TextureDesc desc = requested;
    const bool sizeOk = desc.width > 0 && desc.height > 0 && desc.width <= kMaxTextureSize &&
                        desc.height <= kMaxTextureSize;
    // levels = 0 asks for the full chain down to 1x1; it is computed only once the size is known
    // to be in range.
    if (sizeOk && desc.levels == 0) {
        desc.levels = static_cast<uint32_t>(image::FullMipCount(static_cast<int>(desc.width), static_cast<int>(desc.height)));
    }
    // A render target must be an A8R8G8B8 or X8R8G8B8 texture with exactly one level.
    const bool targetOk = desc.usage != TextureUsage::RenderTarget ||
                          ((desc.format == Format::A8R8G8B8 || desc.format == Format::X8R8G8B8) && desc.levels == 1);
    // More levels than the full chain for the size are also refused.
    if (!sizeOk || !IsSupportedFormat(desc.format) || !targetOk ||
        desc.levels > static_cast<uint32_t>(image::FullMipCount(static_cast<int>(desc.width), static_cast<int>(desc.height)))) {
        platform::LogError(platform::Format("gfx: CreateTexture(%u x %u, %u levels, %s%s) refused", requested.width,
                                            requested.height, requested.levels, FormatName(requested.format),
                                            requested.usage == TextureUsage::RenderTarget ? ", render target" : ""));
        return nullptr;
    }
    const uint32_t handle = backend_->CreateTexture(desc);
    // A zero handle is the backend's failure; no error is logged here.
    if (handle == 0) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture(new Texture(this, handle, desc));
    // Registration lets SetTexture, SetRenderTarget and the other binding checks accept this
    // texture until Unregister.
    liveTextures_.insert(texture.get());
    return texture;
}

std::unique_ptr<Texture> Device::CreateTextureFromImage(const image::Image& source, const ImageTextureOptions& options) {
    if (source.levels.empty() || source.width <= 0 || source.height <= 0 ||
        options.usage == TextureUsage::RenderTarget) {
        platform::LogError(platform::Format("gfx: CreateTextureFromImage: %s", source.levels.empty()
                                                                                   ? "the image has no pixels"
                                                                                   : "render targets are not made from images"));
        return nullptr;
    }
    // A full chain is built only for a single-level image larger than 1x1; a 1x1 image already is
    // its full chain.
    const bool extend = options.fullMipChain && source.MipCount() == 1 && (source.width > 1 || source.height > 1);
    // full stays an empty image when unused, so picture can refer to either it or the source
    // without copying the source.
    const image::Image full = extend ? WithFullMipChain(source) : image::Image();
    const image::Image& picture = extend ? full : source;
    const TextureDesc desc{static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                           static_cast<uint32_t>(picture.MipCount()), FormatOfImage(picture.format), options.usage};
    // The pixels are put in the texture's byte order before the device is locked: the
    // loading thread may want to draw meanwhile.
    std::vector<platform::Bytes> levels;
    for (uint32_t level = 0; level < desc.levels; ++level) {
        levels.push_back(LevelInTextureOrder(picture.levels[level], picture.format));
        // Each level must hold exactly RowPitch times RowCount bytes for its size, with each
        // dimension halved per level but never below 1: a 100 x 60 image at level 3 is checked as
        // 12 x 7.
        const uint32_t expected = RowPitch(desc.format, std::max(1u, desc.width >> level)) *
                                  RowCount(desc.format, std::max(1u, desc.height >> level));
        if (levels.back().size() != expected) {
            platform::LogError(platform::Format("gfx: CreateTextureFromImage: level %u holds %zu bytes, %u expected",
                                                level, levels.back().size(), expected));
            return nullptr;
        }
    }

    Guard guard(*mutex_);
    // CreateTexture takes the mutex again while it is held here, so DeviceMutex must let the
    // holding thread lock it again.
    std::unique_ptr<Texture> texture = CreateTexture(desc);
    // A failed upload drops the texture and ends the loop, so the caller gets null rather than a
    // partly filled texture.
    for (uint32_t level = 0; texture && level < desc.levels; ++level) {
        if (!backend_->UploadTextureLevel(texture->handle_, desc, level, levels[level])) {
            texture.reset();
        }
    }
    return texture;
}

std::unique_ptr<VertexBuffer> Device::CreateVertexBuffer(uint32_t bytes, BufferUsage usage) {
    Guard guard(*mutex_);
    // A zero size skips the backend and takes the failure path with handle 0.
    const uint32_t handle = bytes > 0 ? backend_->CreateBuffer(BufferKind::Vertex, bytes, usage) : 0;
    if (handle == 0) {
        platform::LogError(platform::Format("gfx: CreateVertexBuffer(%u bytes) failed", bytes));
        return nullptr;
    }
    std::unique_ptr<VertexBuffer> buffer(new VertexBuffer(this, handle, bytes, usage));
    // The buffer's initial contents are uploaded at once, so the backend's copy matches the
    // object's from creation.
    backend_->UploadBuffer(handle, BufferKind::Vertex, 0, buffer->contents_);
    liveBuffers_.insert(buffer.get());
    return buffer;
}

std::unique_ptr<IndexBuffer> Device::CreateIndexBuffer(uint32_t bytes, IndexFormat format, BufferUsage usage) {
    Guard guard(*mutex_);
    // Only 16- and 32-bit indices are accepted; any other format fails the same way a backend
    // failure does.
    const bool formatOk = format == IndexFormat::Index16 || format == IndexFormat::Index32;
    const uint32_t handle = bytes > 0 && formatOk ? backend_->CreateBuffer(BufferKind::Index, bytes, usage) : 0;
    if (handle == 0) {
        platform::LogError(platform::Format("gfx: CreateIndexBuffer(%u bytes, format %u) failed", bytes,
                                            static_cast<uint32_t>(format)));
        return nullptr;
    }
    std::unique_ptr<IndexBuffer> buffer(new IndexBuffer(this, handle, bytes, format, usage));
    backend_->UploadBuffer(handle, BufferKind::Index, 0, buffer->contents_);
    liveBuffers_.insert(buffer.get());
    return buffer;
}

std::unique_ptr<VertexDeclaration> Device::CreateVertexDeclaration(std::span<const VertexElement> elements) {
    // Elements are checked before the mutex is taken; the lock is needed only to register the
    // result.
    std::vector<VertexElement> kept;
    for (const VertexElement& element : elements) {
        // An element on the terminator's stream ends the list, and any elements after it are
        // ignored.
        if (element.stream == kDeclEnd.stream) {
            break;
        }
        if (!ValidElement(element)) {
            // kept.size() equals the failing element's position, since every earlier element was
            // kept.
            platform::LogError(platform::Format(
                "gfx: CreateVertexDeclaration: element %zu (stream %u, type %u, usage %u/%u) is not supported",
                kept.size(), element.stream, static_cast<uint32_t>(element.type),
                static_cast<uint32_t>(element.usage), element.usageIndex));
            return nullptr;
        }
        kept.push_back(element);
    }
    if (kept.empty()) {
        platform::LogError("gfx: CreateVertexDeclaration: no elements");
        return nullptr;
    }
    Guard guard(*mutex_);
    std::unique_ptr<VertexDeclaration> declaration(new VertexDeclaration(this, std::move(kept)));
    liveDeclarations_.insert(declaration.get());
    return declaration;
}

ResourceCounts Device::LiveResources() const {
    Guard guard(*mutex_);
    // Declarations exist only in this device, so their count comes from liveDeclarations_ rather
    // than from the backend.
    ResourceCounts counts = backend_->LiveObjects();
    counts.declarations = static_cast<uint32_t>(liveDeclarations_.size());
    return counts;
}

std::optional<platform::Bytes> Device::ReadTextureLevel(Texture& texture, uint32_t level) {
    Guard guard(*mutex_);
    return backend_->ReadTextureLevel(texture.handle_, texture.desc_, level);
}

bool Device::FlushTexture(Texture& texture) {
    Guard guard(*mutex_);
    // Pushes the texture's pending changes to the backend now, instead of waiting for the next
    // draw that binds it.
    return texture.UploadPending(*backend_);
}

bool Device::UploadBuffer(Buffer& buffer, uint32_t offset, std::span<const uint8_t> bytes) {
    Guard guard(*mutex_);
    return backend_->UploadBuffer(buffer.handle_, buffer.kind_, offset, bytes);
}

void Device::Unregister(Texture* texture) {
    Guard guard(*mutex_);
    // Destroying the bound render target sends drawing back to the back buffer and resizes the
    // viewport and scissor to it before the handle is released.
    if (renderTarget_ == texture) {
        renderTarget_ = nullptr;
        backend_->SetRenderTarget(nullptr);
        CoverWholeTarget();
    }
    backend_->ReleaseTexture(texture->handle_);
    liveTextures_.erase(texture);
    // Clears any texture stage still bound to the released texture.
    DropReleasedBindings(state_);
}

void Device::Unregister(Buffer* buffer) {
    Guard guard(*mutex_);
    backend_->ReleaseBuffer(buffer->handle_, buffer->kind_);
    liveBuffers_.erase(buffer);
    // Vertex and index buffers share liveBuffers_, so this clears a stream binding or the index
    // binding alike.
    DropReleasedBindings(state_);
}

void Device::Unregister(VertexDeclaration* declaration) {
    Guard guard(*mutex_);
    liveDeclarations_.erase(declaration);
    DropReleasedBindings(state_);
}

// Nulls each binding in the given state that names an object no longer registered; a dropped
// stream loses its offset and stride as well.
void Device::DropReleasedBindings(DeviceState& state) const {
    for (Texture*& texture : state.textures) {
        if (texture != nullptr && !liveTextures_.contains(texture)) {
            texture = nullptr;
        }
    }
    for (StreamSource& stream : state.streams) {
        if (stream.buffer != nullptr && !liveBuffers_.contains(stream.buffer)) {
            stream = {};
        }
    }
    if (state.indices != nullptr && !liveBuffers_.contains(state.indices)) {
        state.indices = nullptr;
    }
    if (state.declaration != nullptr && !liveDeclarations_.contains(state.declaration)) {
        state.declaration = nullptr;
    }
}

// ---- Binding ---------------------------------------------------------------------------------

bool Device::SetTexture(uint32_t stage, Texture* texture) {
    Guard guard(*mutex_);
    // Null unbinds the stage; a non-null texture must be registered with this device.
    if (stage >= kMaxTextureStages || (texture != nullptr && !liveTextures_.contains(texture))) {
        Report(platform::Format("SetTexture(%u): %s", stage,
                                stage >= kMaxTextureStages ? "no such stage" : "the texture belongs to no device"));
        return false;
    }
    state_.textures[stage] = texture;
    return true;
}

Texture* Device::GetTexture(uint32_t stage) const {
    Guard guard(*mutex_);
    return stage < kMaxTextureStages ? state_.textures[stage] : nullptr;
}

bool Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) {
    Guard guard(*mutex_);
    if (stream >= kMaxStreams || (buffer != nullptr && !liveBuffers_.contains(buffer))) {
        Report(platform::Format("SetStreamSource(%u): %s", stream,
                                stream >= kMaxStreams ? "no such stream" : "the buffer belongs to no device"));
        return false;
    }
    // Offset and stride are not checked here; StreamsHold checks them against the layout at draw
    // time.
    state_.streams[stream] = {buffer, offsetBytes, stride};
    return true;
}

bool Device::SetIndices(IndexBuffer* indices) {
    Guard guard(*mutex_);
    if (indices != nullptr && !liveBuffers_.contains(indices)) {
        Report("SetIndices: the buffer belongs to no device");
        return false;
    }
    state_.indices = indices;
    return true;
}

bool Device::SetVertexDeclaration(VertexDeclaration* declaration) {
    Guard guard(*mutex_);
    if (declaration != nullptr && !liveDeclarations_.contains(declaration)) {
        Report("SetVertexDeclaration: the declaration belongs to no device");
        return false;
    }
    state_.declaration = declaration;
    // A declaration and an FVF exclude each other: setting either clears the other, so the last
    // one set is used.
    state_.fvf = 0;
    return true;
}

bool Device::SetFVF(uint32_t fvf) {
    Guard guard(*mutex_);
    // Each FVF's element list is built once into fvfLayouts_ and reused; lists for refused codes
    // stay cached too.
    const std::vector<VertexElement>& elements = fvfLayouts_.try_emplace(fvf, ElementsFromFvf(fvf)).first->second;
    // FVF 0 is accepted without a position check and, with the declaration cleared, leaves no
    // vertex layout bound.
    if (fvf != 0 && !HasPosition(elements)) {
        Report(platform::Format("SetFVF(0x%x): no position", fvf));
        return false;
    }
    state_.fvf = fvf;
    state_.declaration = nullptr;
    return true;
}

// ---- Drawing ---------------------------------------------------------------------------------

const std::vector<VertexElement>* Device::CurrentElements() {
    // A declaration takes precedence over an FVF; null means neither is set, which PrepareDraw
    // refuses.
    if (state_.declaration != nullptr) {
        return &state_.declaration->Elements();
    }
    if (state_.fvf != 0) {
        return &fvfLayouts_.try_emplace(state_.fvf, ElementsFromFvf(state_.fvf)).first->second;
    }
    return nullptr;
}

bool Device::PrepareDraw(const char* call, DrawRequest& request) {
    // Checks run in this order: open scene, a layout with a position, then a non-zero count; only
    // the first failure is reported.
    if (!inScene_) {
        Report(std::string(call) + " outside BeginScene/EndScene");
        return false;
    }
    request.elements = CurrentElements();
    if (request.elements == nullptr || !HasPosition(*request.elements)) {
        Report(std::string(call) + ": no vertex declaration with a position is set");
        return false;
    }
    if (request.count == 0) {
        Report(std::string(call) + ": no primitives");
        return false;
    }
    // Bound textures with pending changes are uploaded before the draw, so the backend samples
    // their current pixels.
    for (Texture* texture : state_.textures) {
        if (texture != nullptr && texture->HasPendingUpload()) {
            texture->UploadPending(*backend_);
        }
    }
    return true;
}

// Every stream the declaration reads must be bound and hold vertices [first, first + count).
bool Device::StreamsHold(const char* call, const DrawRequest& request, uint64_t first, uint64_t count) {
    // Streams the layout never reads are skipped even if bound. Problems are checked in the order
    // unbound, zero stride, too short: with offset 64 and 468 bytes needed, a 512-byte buffer
    // fails because 532 > 512.
    for (uint32_t stream = 0; stream < kMaxStreams; ++stream) {
        const StreamSource& source = state_.streams[stream];
        const uint64_t needed = StreamBytesNeeded(*request.elements, stream, first, count, source.stride);
        if (needed == 0) {
            continue;
        }
        const char* fault = source.buffer == nullptr                       ? "is not bound"
                            : source.stride == 0                          ? "has no stride"
                            : source.offset + needed > source.buffer->Size() ? "is too short for the vertices drawn"
                                                                             : nullptr;
        if (fault != nullptr) {
            Report(platform::Format("%s: stream %u %s", call, stream, fault));
            return false;
        }
    }
    return true;
}

bool Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    Guard guard(*mutex_);
    DrawRequest request = RequestFor(type, primitiveCount);
    request.startVertex = startVertex;
    // The streams must hold vertices startVertex through startVertex + count - 1.
    if (!PrepareDraw("DrawPrimitive", request) || !StreamsHold("DrawPrimitive", request, startVertex, request.count)) {
        return false;
    }
    return backend_->Draw(request, state_);
}

bool Device::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                  uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    Guard guard(*mutex_);
    DrawRequest request = RequestFor(type, primitiveCount);
    request.indexed = true;
    request.baseVertex = baseVertexIndex;
    request.startIndex = startIndex;
    request.minVertexIndex = minVertexIndex;
    request.numVertices = numVertices;
    if (!PrepareDraw("DrawIndexedPrimitive", request)) {
        return false;
    }
    IndexBuffer* indices = state_.indices;
    // For example, with startIndex 30, 36 indices and 16-bit indices, the buffer needs (30 + 36) *
    // 2 = 132 bytes.
    if (indices == nullptr ||
        (uint64_t{startIndex} + request.count) * indices->IndexSize() > indices->Size()) {
        Report(indices == nullptr ? "DrawIndexedPrimitive: no index buffer is set"
                                  : "DrawIndexedPrimitive: the index buffer is too short for the indices drawn");
        return false;
    }
    request.indexFormat = indices->GetFormat();
    // The vertices the indices may reach start at baseVertexIndex + minVertexIndex. The sum is
    // taken in 64 bits so a negative base can be tested, and base -10 with minimum 4 gives -6,
    // which is refused. The index values themselves are not read here.
    const int64_t firstVertex = int64_t{baseVertexIndex} + minVertexIndex;
    if (firstVertex < 0 || numVertices == 0 ||
        !StreamsHold("DrawIndexedPrimitive", request, static_cast<uint64_t>(firstVertex), numVertices)) {
        // StreamsHold reports its own problem, so only the empty or negative range is reported
        // here.
        if (firstVertex < 0 || numVertices == 0) {
            Report("DrawIndexedPrimitive: the vertex range is empty or starts before the buffer");
        }
        return false;
    }
    return backend_->Draw(request, state_);
}

bool Device::DrawUserPointer(const char* call, DrawRequest& request, const void* vertices, uint32_t stride,
                             uint32_t vertexCount) {
    // User vertices stand in for stream 0, so every element must be on stream 0, and the span
    // covers exactly the bytes that vertexCount vertices need.
    if (!PrepareDraw(call, request)) {
        return false;
    }
    if (vertices == nullptr || stride == 0 ||
        std::any_of(request.elements->begin(), request.elements->end(),
                    [](const VertexElement& e) { return e.stream != 0; })) {
        Report(std::string(call) + ": needs vertex data, a stride and a declaration of stream 0 alone");
        return false;
    }
    const uint64_t bytes = StreamBytesNeeded(*request.elements, 0, 0, vertexCount, stride);
    request.userVertices = std::span(static_cast<const uint8_t*>(vertices), bytes);
    request.userStride = stride;
    const bool drawn = backend_->Draw(request, state_);
    // Direct3D leaves no stream 0 and no indices behind after a user-pointer draw.
    state_.streams[0] = {};
    state_.indices = nullptr;
    return drawn;
}

bool Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    Guard guard(*mutex_);
    DrawRequest request = RequestFor(type, primitiveCount);
    // A plain user-pointer draw reads vertices 0 through count - 1.
    return DrawUserPointer("DrawPrimitiveUP", request, vertices, stride, request.count);
}

bool Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                    uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                    const void* vertices, uint32_t stride) {
    Guard guard(*mutex_);
    DrawRequest request = RequestFor(type, primitiveCount);
    request.indexed = true;
    request.minVertexIndex = minVertexIndex;
    request.numVertices = numVertices;
    request.indexFormat = indexFormat;
    // The index pointer and format are checked before PrepareDraw, so a missing index pointer is
    // reported even outside a scene.
    if (indices == nullptr || (indexFormat != IndexFormat::Index16 && indexFormat != IndexFormat::Index32)) {
        Report("DrawIndexedPrimitiveUP: needs indices of 16 or 32 bits");
        return false;
    }
    // The span covers one index per counted vertex, so 36 indices of 16 bits give 72 bytes.
    request.userIndices = std::span(static_cast<const uint8_t*>(indices),
                                    request.count * (indexFormat == IndexFormat::Index16 ? 2u : 4u));
    // Indices address vertices from the start of the pointer, so the vertex data must cover 0
    // through minVertexIndex + numVertices - 1.
    return DrawUserPointer("DrawIndexedPrimitiveUP", request, vertices, stride, minVertexIndex + numVertices);
}

// ---- Render targets --------------------------------------------------------------------------

uint32_t Device::TargetWidth() const {
    // The bound render target's size, or the back buffer's size from settings_ when none is bound.
    return renderTarget_ != nullptr ? renderTarget_->Width() : settings_.backBufferWidth;
}

uint32_t Device::TargetHeight() const {
    return renderTarget_ != nullptr ? renderTarget_->Height() : settings_.backBufferHeight;
}

bool Device::IsTarget(const Texture* texture) const {
    // Null stands for the back buffer and passes; a texture must be registered here and created
    // with RenderTarget usage.
    return texture == nullptr ||
           (liveTextures_.contains(const_cast<Texture*>(texture)) && texture->Usage() == TextureUsage::RenderTarget);
}

bool Device::SetRenderTarget(Texture* target) {
    Guard guard(*mutex_);
    if (!IsTarget(target)) {
        Report("SetRenderTarget: the texture is not a render target of this device");
        return false;
    }
    // If the backend refuses, renderTarget_, the viewport and the scissor keep their values.
    if (!backend_->SetRenderTarget(target)) {
        return false;
    }
    // Binding a target resets the viewport and scissor to cover it, even when the same target is
    // bound again.
    renderTarget_ = target;
    CoverWholeTarget();
    return true;
}

Texture* Device::GetRenderTarget() const {
    Guard guard(*mutex_);
    return renderTarget_;
}

bool Device::StretchRect(Texture* source, const Rect* sourceRect, Texture* destination, const Rect* destinationRect,
                         TextureFilter filter) {
    Guard guard(*mutex_);
    // Null stands for the back buffer, so two null arguments are refused as the same surface.
    if (!IsTarget(source) || !IsTarget(destination) || source == destination) {
        Report("StretchRect: source and destination must be two different render targets (or the back buffer)");
        return false;
    }
    auto whole = [this](const Texture* t) {
        return t != nullptr ? Rect{0, 0, static_cast<int32_t>(t->Width()), static_cast<int32_t>(t->Height())}
                            : Rect{0, 0, static_cast<int32_t>(settings_.backBufferWidth),
                                   static_cast<int32_t>(settings_.backBufferHeight)};
    };
    const Rect sourceWhole = whole(source);
    const Rect destinationWhole = whole(destination);
    // A null rectangle means the whole surface.
    const Rect from = sourceRect != nullptr ? *sourceRect : sourceWhole;
    const Rect to = destinationRect != nullptr ? *destinationRect : destinationWhole;
    // A rectangle must be non-empty and lie within its surface's bounds; right = 1281 on a
    // 1280-wide surface is refused.
    auto inside = [](const Rect& r, const Rect& bounds) {
        return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom &&
               r.Width() > 0 && r.Height() > 0;
    };
    if (!inside(from, sourceWhole) || !inside(to, destinationWhole)) {
        Report("StretchRect: a rectangle lies outside its target or is empty");
        return false;
    }
    // Any filter other than Point is passed on as Linear.
    return backend_->StretchRect(source, from, destination, to,
                                 filter == TextureFilter::Point ? TextureFilter::Point : TextureFilter::Linear);
}

std::optional<image::Image> Device::ReadBackBuffer() {
    Guard guard(*mutex_);
    // The back buffer is read at the size from settings_, whatever render target is bound.
    return backend_->ReadTarget(nullptr, settings_.backBufferWidth, settings_.backBufferHeight);
}

std::optional<image::Image> Device::ReadRenderTarget(Texture& target) {
    Guard guard(*mutex_);
    // Only a registered render-target texture can be read this way.
    if (!IsTarget(&target)) {
        Report("ReadRenderTarget: the texture is not a render target of this device");
        return std::nullopt;
    }
    return backend_->ReadTarget(&target, target.Width(), target.Height());
}

}  // namespace gfx
