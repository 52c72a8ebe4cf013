#pragma once
// Everything the device draws with, as plain data: render, texture-stage and sampler states,
// transforms, lights, material, clip planes, viewport and the bound objects. A fresh
// DeviceState holds Direct3D 9's defaults. Copying one is how state is saved and restored.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/math/Matrix.h"

namespace gfx {

class Texture;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;

inline constexpr uint32_t kMaxTextureStages = 8;
inline constexpr uint32_t kMaxStreams = 8;
inline constexpr uint32_t kMaxActiveLights = 8;
inline constexpr uint32_t kMaxClipPlanes = 6;
// Light indices a caller may use; only kMaxActiveLights of them may be enabled at once.
inline constexpr uint32_t kMaxLightIndex = 4095;

struct StreamSource {
    VertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    bool operator==(const StreamSource&) const = default;
};

struct LightSlot {
    Light light;
    bool enabled = false;
    bool operator==(const LightSlot&) const = default;
};

using ClipPlane = std::array<float, 4>;  // a x + b y + c z + d, world space

struct DeviceState {
    DeviceState();

    std::array<uint32_t, kRenderStateCount> renderStates{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kMaxTextureStages> samplerStates{};

    math::Matrix world = math::Identity();
    math::Matrix view = math::Identity();
    math::Matrix projection = math::Identity();
    std::array<math::Matrix, kMaxTextureStages> textureTransforms;

    std::vector<LightSlot> lights;  // by light index
    Material material;
    std::array<ClipPlane, kMaxClipPlanes> clipPlanes{};

    Viewport viewport;
    Rect scissorRect;

    std::array<Texture*, kMaxTextureStages> textures{};
    std::array<StreamSource, kMaxStreams> streams{};
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    uint32_t fvf = 0;  // used when no declaration is set

    uint32_t Get(RenderState state) const { return renderStates[static_cast<uint32_t>(state)]; }
    float GetFloat(RenderState state) const { return std::bit_cast<float>(Get(state)); }
    uint32_t Get(uint32_t stage, StageState state) const {
        return stageStates[stage][static_cast<uint32_t>(state)];
    }
    uint32_t Get(uint32_t sampler, SamplerState state) const {
        return samplerStates[sampler][static_cast<uint32_t>(state)];
    }
    void Set(RenderState state, uint32_t value) { renderStates[static_cast<uint32_t>(state)] = value; }
    void Set(uint32_t stage, StageState state, uint32_t value) {
        stageStates[stage][static_cast<uint32_t>(state)] = value;
    }
    void Set(uint32_t sampler, SamplerState state, uint32_t value) {
        samplerStates[sampler][static_cast<uint32_t>(state)] = value;
    }
    bool Enabled(RenderState state) const { return Get(state) != 0; }

    // The light slots that are enabled, in index order (at most kMaxActiveLights).
    std::vector<const LightSlot*> ActiveLights() const;
};

constexpr uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace gfx
