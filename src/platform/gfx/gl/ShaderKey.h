#pragma once
// The fixed-function pipeline is emulated by shaders generated from the parts of the device
// state that change the program (which lights of which type, colour sources, fog, texture
// stage operations, coordinate generation, alpha test, ...). ShaderKey is that part, reduced
// so that states which cannot change the picture (the arguments of a disabled stage, say)
// do not make a new program. Everything else reaches the shaders as uniforms.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/State.h"

namespace gfx::gl {

// Where a per-vertex colour comes from once the vertex layout is known.
enum class ColorSource : uint8_t { Material = 0, Diffuse = 1, Specular = 2 };
// How the fog factor is found: per vertex, per pixel, or from the specular alpha.
enum class FogSource : uint8_t { None = 0, Vertex = 1, Table = 2, SpecularAlpha = 3 };
enum class TexGen : uint8_t { PassThru = 0, CameraNormal = 1, CameraPosition = 2, Reflection = 3, SphereMap = 4 };

struct StageKey {
    uint8_t colorOp = 0;  // TextureOp; 0 past the last active stage
    uint8_t colorArg0 = 0, colorArg1 = 0, colorArg2 = 0;
    uint8_t alphaOp = 0;
    uint8_t alphaArg0 = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint8_t resultToTemp = 0;
    uint8_t samples = 0;  // the stage reads its texture
    uint8_t hasTexture = 0;
    uint8_t texCoordSet = 0;
    uint8_t texCoordDims = 0;  // floats the vertex gives for that set; 0: none
    uint8_t texGen = 0;  // TexGen
    uint8_t transformCount = 0;  // 0: no texture transform
    uint8_t projected = 0;
};

struct ShaderKey {
    uint8_t pretransformed = 0;
    uint8_t hasNormal = 0;
    uint8_t hasPointSize = 0;
    uint8_t hasColor0 = 0;
    uint8_t hasColor1 = 0;
    uint8_t lighting = 0;
    uint8_t specular = 0;
    uint8_t localViewer = 0;
    uint8_t normalizeNormals = 0;
    uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;  // ColorSource
    uint8_t lightCount = 0;
    uint8_t lightTypes[kMaxActiveLights] = {};  // LightType of each active light
    uint8_t fogSource = 0;  // FogSource
    uint8_t fogMode = 0;  // FogMode
    uint8_t fogOnDepth = 0;  // table fog on device depth (orthographic or pretransformed) instead of eye z
    uint8_t rangeFog = 0;
    uint8_t flat = 0;
    uint8_t clipPlanes = 0;  // mask
    uint8_t pointScale = 0;
    uint8_t pointSprite = 0;
    uint8_t alphaFunc = 0;  // Cmp; 0: no alpha test
    uint8_t stageCount = 0;
    StageKey stages[kMaxTextureStages] = {};

    bool operator==(const ShaderKey& other) const;
};
static_assert(sizeof(StageKey) == 16, "StageKey is compared bytewise and must have no padding");

struct ShaderKeyHash {
    size_t operator()(const ShaderKey& key) const;
};

// The key of a draw with this state and these vertex elements.
ShaderKey MakeShaderKey(const DeviceState& state, const std::vector<VertexElement>& elements);

// Attribute locations the generated vertex shader reads.
inline constexpr uint32_t kAttribPosition = 0;
inline constexpr uint32_t kAttribNormal = 1;
inline constexpr uint32_t kAttribPointSize = 2;
inline constexpr uint32_t kAttribColor0 = 3;
inline constexpr uint32_t kAttribColor1 = 4;
inline constexpr uint32_t kAttribTexCoord0 = 5;
inline constexpr uint32_t kAttribCount = kAttribTexCoord0 + kMaxTextureStages;
// The location of an element, or -1 when the emulated pipeline does not read it.
int AttributeLocation(const VertexElement& element);

struct ShaderSources {
    std::string vertex;
    std::string fragment;
};
ShaderSources GenerateShaders(const ShaderKey& key);

}  // namespace gfx::gl
