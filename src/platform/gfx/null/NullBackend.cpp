/*
 * Records every call a device makes on the backend instead of drawing, and fakes just enough
 * results for tests to read back. Each operation goes through Record, which appends a RecordedCall
 * stamped with the current render target, and then fills in that call's own fields. Textures and
 * buffers share one handle counter starting at 1, so handle 0 is free to stand for the back buffer
 * in the per-target colour map. Clear stores a target's colour, StretchRect copies it to another
 * target and ReadTarget fills an image with it, while uploaded texture levels are kept by (handle,
 * level) until the texture is released.
 */
#include "platform/gfx/null/NullBackend.h"

#include <algorithm>

namespace gfx {

// Gives the enumerator's own name; a value outside the enumeration falls through the switch to
// "?".
const char* CallKindName(CallKind kind) {
    switch (kind) {
    case CallKind::BeginScene: return "BeginScene";
    case CallKind::EndScene: return "EndScene";
    case CallKind::Clear: return "Clear";
    case CallKind::Draw: return "Draw";
    case CallKind::SetRenderTarget: return "SetRenderTarget";
    case CallKind::StretchRect: return "StretchRect";
    case CallKind::ReadTarget: return "ReadTarget";
    case CallKind::Present: return "Present";
    case CallKind::CreateTexture: return "CreateTexture";
    case CallKind::UploadTexture: return "UploadTexture";
    case CallKind::ReleaseTexture: return "ReleaseTexture";
    case CallKind::CreateBuffer: return "CreateBuffer";
    case CallKind::UploadBuffer: return "UploadBuffer";
    case CallKind::ReleaseBuffer: return "ReleaseBuffer";
    }
    return "?";
}

// The pointers point into calls_, so they stay valid only until the next recorded call (which may
// reallocate the vector) or ForgetCalls.
std::vector<const RecordedCall*> NullBackend::CallsOf(CallKind kind) const {
    std::vector<const RecordedCall*> found;
    for (const RecordedCall& call : calls_) {
        if (call.kind == kind) {
            found.push_back(&call);
        }
    }
    return found;
}

// Every recorder starts here: the new entry copies target_, the target of the last
// SetRenderTarget. The returned reference must be used before the next Record, since emplace_back
// can move the vector's elements.
RecordedCall& NullBackend::Record(CallKind kind) {
    RecordedCall& call = calls_.emplace_back();
    call.kind = kind;
    call.target = target_;
    return call;
}

// Null, the back buffer, maps to 0, which no created texture gets because handles start at 1.
uint32_t NullBackend::TargetKey(const Texture* target) const { return target != nullptr ? target->Handle() : 0; }

uint32_t NullBackend::CreateTexture(const TextureDesc& desc) {
    const uint32_t handle = nextHandle_++;
    // Only the level count is kept; the rest of the description is not stored.
    liveTextures_[handle] = desc.levels;
    Record(CallKind::CreateTexture).handle = handle;
    return handle;
}

bool NullBackend::UploadTextureLevel(uint32_t handle, const TextureDesc&, uint32_t level,
                                     std::span<const uint8_t> bytes) {
    // An unknown or released handle stores nothing and records no call.
    if (!liveTextures_.contains(handle)) {
        return false;
    }
    // A second upload of the same level replaces the earlier bytes.
    textureLevels_[{handle, level}].assign(bytes.begin(), bytes.end());
    RecordedCall& call = Record(CallKind::UploadTexture);
    call.handle = handle;
    call.level = level;
    return true;
}

// Gives back exactly the bytes last uploaded for that level, or nothing if the level was never
// uploaded or its texture was released.
std::optional<platform::Bytes> NullBackend::ReadTextureLevel(uint32_t handle, const TextureDesc&, uint32_t level) {
    const auto found = textureLevels_.find({handle, level});
    if (found == textureLevels_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void NullBackend::ReleaseTexture(uint32_t handle) {
    liveTextures_.erase(handle);
    // Drops every stored level of this handle, whatever its level number, along with any clear
    // colour remembered for it as a target.
    std::erase_if(textureLevels_, [handle](const auto& entry) { return entry.first.first == handle; });
    targetColors_.erase(handle);
    Record(CallKind::ReleaseTexture).handle = handle;
}

// Size and usage are ignored; only the kind is kept, for LiveObjects.
uint32_t NullBackend::CreateBuffer(BufferKind kind, uint32_t, BufferUsage) {
    const uint32_t handle = nextHandle_++;
    liveBuffers_[handle] = kind;
    Record(CallKind::CreateBuffer).handle = handle;
    return handle;
}

bool NullBackend::UploadBuffer(uint32_t handle, BufferKind, uint32_t, std::span<const uint8_t>) {
    // The call is recorded even for an unknown handle; only the result reports whether the buffer
    // is live. No bytes are kept.
    Record(CallKind::UploadBuffer).handle = handle;
    return liveBuffers_.contains(handle);
}

void NullBackend::ReleaseBuffer(uint32_t handle, BufferKind) {
    liveBuffers_.erase(handle);
    Record(CallKind::ReleaseBuffer).handle = handle;
}

ResourceCounts NullBackend::LiveObjects() const {
    ResourceCounts counts;
    counts.textures = static_cast<uint32_t>(liveTextures_.size());
    for (const auto& [handle, kind] : liveBuffers_) {
        // Any kind other than Vertex counts as an index buffer.
        ++(kind == BufferKind::Vertex ? counts.vertexBuffers : counts.indexBuffers);
    }
    return counts;
}

bool NullBackend::SetRenderTarget(const Texture* target) {
    // Set before recording, so this SetRenderTarget entry and every later call carry the new
    // target.
    target_ = target;
    Record(CallKind::SetRenderTarget);
    return true;
}

void NullBackend::SceneBoundary(bool begin) { Record(begin ? CallKind::BeginScene : CallKind::EndScene); }

bool NullBackend::Clear(uint32_t flags, Color color, float z, uint32_t stencil, std::span<const Rect> rects,
                        const DeviceState& state) {
    RecordedCall& call = Record(CallKind::Clear);
    // The state is copied, so later device changes leave what a test sees for this call untouched.
    call.state = std::make_shared<const DeviceState>(state);
    call.clearFlags = flags;
    call.color = color;
    call.z = z;
    call.stencil = stencil;
    call.rects.assign(rects.begin(), rects.end());
    // Only a target clear is remembered, and for the whole target: the rectangles are recorded but
    // do not limit the colour. Clearing the back buffer red stores red under key 0.
    if (flags & ClearFlags::Target) {
        targetColors_[TargetKey(target_)] = color;
    }
    return true;
}

bool NullBackend::Draw(const DrawRequest& request, const DeviceState& state) {
    RecordedCall& call = Record(CallKind::Draw);
    call.state = std::make_shared<const DeviceState>(state);
    call.type = request.type;
    call.primitiveCount = request.primitiveCount;
    call.indexed = request.indexed;
    call.userPointer = !request.userVertices.empty();
    call.startVertex = request.startVertex;
    call.baseVertex = request.baseVertex;
    call.startIndex = request.startIndex;
    call.minVertexIndex = request.minVertexIndex;
    call.numVertices = request.numVertices;
    // The vertex layout is copied, as are the user vertex and index bytes below, so the record
    // outlives the request's spans.
    call.elements = *request.elements;
    call.userVertices.assign(request.userVertices.begin(), request.userVertices.end());
    call.userStride = request.userStride;
    call.userIndices.assign(request.userIndices.begin(), request.userIndices.end());
    return true;
}

bool NullBackend::StretchRect(const Texture* source, const Rect& sourceRect, const Texture* destination,
                              const Rect& destinationRect, TextureFilter) {
    RecordedCall& call = Record(CallKind::StretchRect);
    call.source = source;
    // Replaces the target that Record stamped with the copy's destination.
    call.target = destination;
    call.sourceRect = sourceRect;
    call.destinationRect = destinationRect;
    // The whole remembered colour moves, ignoring both rectangles and the filter; if the source
    // was never cleared, the destination keeps whatever colour it had.
    const auto sourceColor = targetColors_.find(TargetKey(source));
    if (sourceColor != targetColors_.end()) {
        targetColors_[TargetKey(destination)] = sourceColor->second;
    }
    return true;
}

std::optional<image::Image> NullBackend::ReadTarget(const Texture* target, uint32_t width, uint32_t height) {
    // Stamped with the target read, not the current render target.
    Record(CallKind::ReadTarget).target = target;
    const auto found = targetColors_.find(TargetKey(target));
    // A target never cleared reads as colour 0 in every channel.
    const Color color = found != targetColors_.end() ? found->second : 0;
    // The back buffer has no alpha channel: it reads back opaque.
    const uint8_t alpha = target == nullptr ? 0xFF : static_cast<uint8_t>(ColorAlpha(color));
    image::Image picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // Four bytes per pixel in red, green, blue, alpha order: a 2 by 3 read gives 24 bytes, six
    // pixels of one colour. The size is worked out in size_t, so width times height does not wrap
    // at 32 bits.
    image::MipLevel level{picture.width, picture.height, platform::Bytes(size_t{width} * height * 4)};
    for (size_t i = 0; i < level.data.size(); i += 4) {
        level.data[i] = static_cast<uint8_t>(ColorRed(color));
        level.data[i + 1] = static_cast<uint8_t>(ColorGreen(color));
        level.data[i + 2] = static_cast<uint8_t>(ColorBlue(color));
        level.data[i + 3] = alpha;
    }
    picture.levels.push_back(std::move(level));
    return picture;
}

bool NullBackend::Present(uint32_t windowWidth, uint32_t windowHeight) {
    RecordedCall& call = Record(CallKind::Present);
    call.windowWidth = windowWidth;
    call.windowHeight = windowHeight;
    return true;
}

// Null when the device's backend is not a NullBackend, since a failed dynamic_cast of a pointer
// gives null.
NullBackend* NullBackendOf(Device& device) { return dynamic_cast<NullBackend*>(&device.GetBackend()); }

std::unique_ptr<Device> CreateNullDevice(const DeviceSettings& settings) {
    // Each call builds a new backend, so two devices never share recorded calls.
    return std::make_unique<Device>(std::make_unique<NullBackend>(), std::make_unique<DeviceMutex>(), settings);
}

}  // namespace gfx
