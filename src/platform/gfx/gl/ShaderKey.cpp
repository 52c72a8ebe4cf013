/*
 * Builds the ShaderKey for a draw, and gives keys their equality and hash. MakeShaderKey first
 * scans the vertex elements to learn which attributes and coordinate sizes the vertices carry. It
 * then reads the device state: lighting and colour sources, fog through AddFog, points, the alpha
 * test, and each texture stage through StageOf and AddTexCoords up to the first disabled stage.
 * The helpers fold state that cannot change the generated shaders into zeros or one canonical
 * value, so such draws share a key. Equality and hash both work on the raw bytes of the key, so
 * keys that compare equal always hash alike.
 */
#include "platform/gfx/gl/ShaderKey.h"

#include <cstring>

namespace gfx::gl {

// Compares every byte. Both keys must therefore have every field set the same way, including
// trailing stages and light types past the counts, which MakeShaderKey leaves at their zero
// defaults.
bool ShaderKey::operator==(const ShaderKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }

// Mixes in one byte at a time: XOR the byte into the hash, then multiply by the FNV prime,
// wrapping modulo 2^64. The result is truncated to size_t where size_t is narrower.
size_t ShaderKeyHash::operator()(const ShaderKey& key) const {
    // FNV-1a over the bytes: the key is plain bytes without padding.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(key); ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

// Only index 0 of position, normal and point size has a slot, and only indices 0 and 1 of colour.
// A texture-coordinate element with index 2 goes to kAttribTexCoord0 + 2, that is 7. Position and
// pretransformed position share one location, which the vertex shader reads as aPosition in both
// cases.
int AttributeLocation(const VertexElement& element) {
    switch (element.usage) {
    case DeclUsage::Position:
    case DeclUsage::PositionT: return element.usageIndex == 0 ? static_cast<int>(kAttribPosition) : -1;
    case DeclUsage::Normal: return element.usageIndex == 0 ? static_cast<int>(kAttribNormal) : -1;
    case DeclUsage::PointSize: return element.usageIndex == 0 ? static_cast<int>(kAttribPointSize) : -1;
    case DeclUsage::Color:
        return element.usageIndex == 0   ? static_cast<int>(kAttribColor0)
               : element.usageIndex == 1 ? static_cast<int>(kAttribColor1)
                                         : -1;
    case DeclUsage::TexCoord:
        return element.usageIndex < kMaxTextureStages ? static_cast<int>(kAttribTexCoord0 + element.usageIndex) : -1;
    default: return -1;
    }
}

namespace {

// Gives the number of floats the shader gets for a coordinate set, stored as texCoordDims and used
// to pad the set. Any type not listed counts as four components.
uint8_t ComponentCount(DeclType type) {
    switch (type) {
    case DeclType::Float1: return 1;
    case DeclType::Float2:
    case DeclType::Short2:
    case DeclType::Short2N:
    case DeclType::UShort2N:
    case DeclType::Float16x2: return 2;
    case DeclType::Float3:
    case DeclType::UDec3:
    case DeclType::Dec3N: return 3;
    default: return 4;
    }
}

// The vertex colour a material source names, or the material when the vertex lacks it.
uint8_t ResolveSource(uint32_t source, const ShaderKey& key, bool colorVertex) {
    // Needs hasColor0 and hasColor1 already set, which is why MakeShaderKey scans the elements
    // first. The material's own value is used when ColorVertex is off, or when the source names a
    // colour the vertices lack (Color2 without a second colour, say).
    if (colorVertex && source == static_cast<uint32_t>(MaterialSource::Color1) && key.hasColor0) {
        return static_cast<uint8_t>(ColorSource::Diffuse);
    }
    if (colorVertex && source == static_cast<uint32_t>(MaterialSource::Color2) && key.hasColor1) {
        return static_cast<uint8_t>(ColorSource::Specular);
    }
    return static_cast<uint8_t>(ColorSource::Material);
}

// Only the select bits decide. Modifier bits such as complement or alpha replicate do not stop an
// argument from counting as the texture.
bool ArgIsTexture(uint32_t arg) { return (arg & TextureArg::SelectMask) == TextureArg::Texture; }

// Ops the fixed-function pipeline has that this one draws as another: bump mapping becomes a
// plain modulate, and so does the rarely used "modulate with the next stage".
uint8_t EffectiveOp(uint32_t op) {
    switch (static_cast<TextureOp>(op)) {
    case TextureOp::BumpEnvMap:
    case TextureOp::BumpEnvMapLuminance:
    case TextureOp::Premodulate: return static_cast<uint8_t>(TextureOp::Modulate);
    default:
        // Any value outside the range from Disable to Lerp becomes Disable. For the colour op,
        // that ends the stage chain in MakeShaderKey.
        return op >= static_cast<uint32_t>(TextureOp::Disable) && op <= static_cast<uint32_t>(TextureOp::Lerp)
                   ? static_cast<uint8_t>(op)
                   : static_cast<uint8_t>(TextureOp::Disable);
    }
}

// Only the three-argument ops read arg0. Every op except SelectArg2 and Disable reads arg1, and
// every op except SelectArg1 and Disable reads arg2.
bool OpUsesArg0(uint8_t op) {
    return op == static_cast<uint8_t>(TextureOp::MultiplyAdd) || op == static_cast<uint8_t>(TextureOp::Lerp);
}
bool OpUsesArg2(uint8_t op) {
    return op != static_cast<uint8_t>(TextureOp::SelectArg1) && op != static_cast<uint8_t>(TextureOp::Disable);
}
bool OpUsesArg1(uint8_t op) {
    return op != static_cast<uint8_t>(TextureOp::SelectArg2) && op != static_cast<uint8_t>(TextureOp::Disable);
}
// These blends weight by the stage's texture alpha even when no argument names the texture, so the
// texture must still be sampled.
bool OpReadsTextureAlpha(uint8_t op) {
    return op == static_cast<uint8_t>(TextureOp::BlendTextureAlpha) ||
           op == static_cast<uint8_t>(TextureOp::BlendTextureAlphaPm);
}

// The stage with arguments the op ignores zeroed, so they do not tell programs apart.
StageKey StageOf(const DeviceState& state, uint32_t stage) {
    StageKey key;
    key.colorOp = EffectiveOp(state.Get(stage, StageState::ColorOp));
    key.alphaOp = EffectiveOp(state.Get(stage, StageState::AlphaOp));
    auto arg = [&](StageState which, bool used) {
        // An unused argument becomes 0, and a used one keeps only its low six bits. States that
        // differ only in ignored arguments or bits therefore yield the same key.
        return used ? static_cast<uint8_t>(state.Get(stage, which) & 0x3F) : uint8_t{0};
    };
    key.colorArg0 = arg(StageState::ColorArg0, OpUsesArg0(key.colorOp));
    key.colorArg1 = arg(StageState::ColorArg1, OpUsesArg1(key.colorOp));
    key.colorArg2 = arg(StageState::ColorArg2, OpUsesArg2(key.colorOp));
    key.alphaArg0 = arg(StageState::AlphaArg0, OpUsesArg0(key.alphaOp));
    key.alphaArg1 = arg(StageState::AlphaArg1, OpUsesArg1(key.alphaOp));
    key.alphaArg2 = arg(StageState::AlphaArg2, OpUsesArg2(key.alphaOp));
    // Only the select bits of the result argument count; any other destination means the stage
    // writes to current.
    key.resultToTemp = (state.Get(stage, StageState::ResultArg) & TextureArg::SelectMask) == TextureArg::Temp;
    key.samples = ArgIsTexture(key.colorArg0) || ArgIsTexture(key.colorArg1) || ArgIsTexture(key.colorArg2) ||
                  ArgIsTexture(key.alphaArg0) || ArgIsTexture(key.alphaArg1) || ArgIsTexture(key.alphaArg2) ||
                  OpReadsTextureAlpha(key.colorOp) || OpReadsTextureAlpha(key.alphaOp);
    // A stage may sample with no texture bound. hasTexture then stays 0, the fragment shader uses
    // white for that texture, and no coordinates are generated for the stage.
    key.hasTexture = key.samples && state.textures[stage] != nullptr;
    return key;
}

void AddTexCoords(StageKey& stage, const DeviceState& state, uint32_t index, const uint8_t dims[kMaxTextureStages],
                  bool pretransformed) {
    // Leaves the coordinate fields at zero for untextured stages, because the shaders neither
    // interpolate nor read coordinates for them.
    if (!stage.hasTexture) {
        return;
    }
    const uint32_t coordIndex = state.Get(index, StageState::TexCoordIndex);
    // The low 16 bits pick the set, wrapped into range, so an index equal to kMaxTextureStages
    // picks set 0. A set the vertices lack has dims 0, which the shader pads to (0, 0, 0, 1).
    stage.texCoordSet = static_cast<uint8_t>((coordIndex & 0xFFFF) % kMaxTextureStages);
    stage.texCoordDims = dims[stage.texCoordSet];
    const uint32_t gen = coordIndex & 0xFFFF0000;
    // The high 16 bits pick coordinate generation. Values outside the named modes, and any mode on
    // pretransformed vertices, leave texGen at PassThru.
    if (!pretransformed && gen >= TexCoordGen::CameraSpaceNormal && gen <= TexCoordGen::SphereMap) {
        stage.texGen = static_cast<uint8_t>(gen >> 16);
    }
    const uint32_t flags = state.Get(index, StageState::TextureTransformFlags);
    // A count outside 1..4 leaves transformCount at 0. No matrix is then applied, and the
    // projected flag is ignored as well.
    if (!pretransformed && (flags & 0xFF) >= TextureTransform::Count1 && (flags & 0xFF) <= TextureTransform::Count4) {
        stage.transformCount = static_cast<uint8_t>(flags & 0xFF);
        stage.projected = (flags & TextureTransform::Projected) != 0;
    }
}

bool IsOrthographic(const math::Matrix& projection) {
    // With the game's row-vector matrices, the fourth column produces w. A zero m[2][3] and an
    // m[3][3] of 1 mean w stays 1 for every vertex.
    return projection.m[2][3] == 0.0f && projection.m[3][3] == 1.0f;
}

void AddFog(ShaderKey& key, const DeviceState& state) {
    if (!state.Enabled(RenderState::FogEnable)) {
        return;
    }
    const uint32_t table = state.Get(RenderState::FogTableMode);
    const uint32_t vertex = state.Get(RenderState::FogVertexMode);
    const auto validMode = [](uint32_t mode) { return mode >= 1 && mode <= 3; };
    // Table fog takes priority when both modes are set. Pretransformed vertices never get vertex
    // fog; with only a vertex mode they fall through to the specular-alpha case.
    if (validMode(table)) {
        key.fogSource = static_cast<uint8_t>(FogSource::Table);
        key.fogMode = static_cast<uint8_t>(table);
        // fogOnDepth makes the vertex shader pass device depth as the fog distance: z/w, or the
        // raw z of a pretransformed vertex.
        key.fogOnDepth = key.pretransformed || IsOrthographic(state.projection);
    } else if (validMode(vertex) && !key.pretransformed) {
        key.fogSource = static_cast<uint8_t>(FogSource::Vertex);
        key.fogMode = static_cast<uint8_t>(vertex);
        // Range fog measures the distance to the eye instead of eye z.
        key.rangeFog = state.Enabled(RenderState::RangeFogEnable);
    } else if (key.hasColor1 && !key.lighting) {
        // Neither mode set: the fog factor is whatever the vertices carry in specular alpha.
        key.fogSource = static_cast<uint8_t>(FogSource::SpecularAlpha);
    }
}

}  // namespace

ShaderKey MakeShaderKey(const DeviceState& state, const std::vector<VertexElement>& elements) {
    // Every field starts at zero. That is the "off" value the byte-wise comparison relies on for
    // whatever this function does not set.
    ShaderKey key;
    uint8_t dims[kMaxTextureStages] = {};
    // Duplicate elements are harmless: the flags are OR-ed in, and a repeated coordinate set just
    // overwrites its size.
    for (const VertexElement& element : elements) {
        switch (element.usage) {
        case DeclUsage::PositionT: key.pretransformed = element.usageIndex == 0; break;
        case DeclUsage::Normal: key.hasNormal |= element.usageIndex == 0; break;
        case DeclUsage::PointSize: key.hasPointSize |= element.usageIndex == 0; break;
        case DeclUsage::Color:
            key.hasColor0 |= element.usageIndex == 0;
            key.hasColor1 |= element.usageIndex == 1;
            break;
        case DeclUsage::TexCoord:
            if (element.usageIndex < kMaxTextureStages) {
                // Coordinate sets at or past kMaxTextureStages are dropped.
                dims[element.usageIndex] = ComponentCount(element.type);
            }
            break;
        default: break;
        }
    }

    // Pretransformed vertices are already lit and placed: no lighting, clipping planes or
    // generated coordinates apply to them.
    key.lighting = state.Enabled(RenderState::Lighting) && !key.pretransformed;
    key.specular = state.Enabled(RenderState::SpecularEnable);
    if (key.lighting) {
        key.localViewer = state.Enabled(RenderState::LocalViewer);
        const bool colorVertex = state.Enabled(RenderState::ColorVertex);
        key.diffuseSource = ResolveSource(state.Get(RenderState::DiffuseMaterialSource), key, colorVertex);
        key.ambientSource = ResolveSource(state.Get(RenderState::AmbientMaterialSource), key, colorVertex);
        key.specularSource = ResolveSource(state.Get(RenderState::SpecularMaterialSource), key, colorVertex);
        key.emissiveSource = ResolveSource(state.Get(RenderState::EmissiveMaterialSource), key, colorVertex);
        // Entries follow the order ActiveLights returns. LightCode reads uniform slot i for entry
        // i, so the light uniforms must be uploaded in this same order.
        for (const LightSlot* slot : state.ActiveLights()) {
            key.lightTypes[key.lightCount++] = static_cast<uint8_t>(slot->light.type);
        }
    }
    // Normals are renormalised for coordinate generation too, not only for lighting.
    key.normalizeNormals = state.Enabled(RenderState::NormalizeNormals) && !key.pretransformed;
    AddFog(key, state);
    key.flat = state.Get(RenderState::ShadeMode) == static_cast<uint32_t>(ShadeMode::Flat);
    if (!key.pretransformed) {
        // Keeps only the bits of planes that exist; with six planes, a mask of 0x7F becomes 0x3F.
        key.clipPlanes = static_cast<uint8_t>(state.Get(RenderState::ClipPlaneEnable) & ((1u << kMaxClipPlanes) - 1));
        key.pointScale = state.Enabled(RenderState::PointScaleEnable);
    }
    key.pointSprite = state.Enabled(RenderState::PointSpriteEnable);
    if (state.Enabled(RenderState::AlphaTestEnable)) {
        const uint32_t func = state.Get(RenderState::AlphaFunc);
        // Always, and values outside the Cmp range, leave alphaFunc at 0, the no-test value. Never
        // is kept and becomes an unconditional discard.
        if (func >= static_cast<uint32_t>(Cmp::Never) && func < static_cast<uint32_t>(Cmp::Always)) {
            key.alphaFunc = static_cast<uint8_t>(func);
        }
    }
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        StageKey stageKey = StageOf(state, stage);
        // Stages after the first disabled colour op are never read, so stageCount is the length of
        // the leading run of active stages.
        if (stageKey.colorOp == static_cast<uint8_t>(TextureOp::Disable)) {
            break;
        }
        AddTexCoords(stageKey, state, stage, dims, key.pretransformed);
        key.stages[key.stageCount++] = stageKey;
    }
    return key;
}

}  // namespace gfx::gl
