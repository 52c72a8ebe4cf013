#pragma once
// The vocabulary of the graphics device: every enumeration keeps the number Direct3D 9 gives
// it, because model, material and light files store those numbers and hand them straight to
// the device. Colours are 32-bit ARGB words (blue in the lowest byte, so B, G, R, A in memory)
// or four floats.
#include <cstdint>

#include "platform/math/Vector.h"

namespace gfx {

// ---- Colours --------------------------------------------------------------------------------

using Color = uint32_t;  // 0xAARRGGBB

constexpr Color ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr Color ColorXrgb(uint32_t r, uint32_t g, uint32_t b) { return ColorArgb(0xFF, r, g, b); }
constexpr uint32_t ColorAlpha(Color c) { return c >> 24; }
constexpr uint32_t ColorRed(Color c) { return (c >> 16) & 0xFF; }
constexpr uint32_t ColorGreen(Color c) { return (c >> 8) & 0xFF; }
constexpr uint32_t ColorBlue(Color c) { return c & 0xFF; }

// A colour of four floats, 1.0 being full intensity (lights and materials may exceed it).
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};
ColorValue ToColorValue(Color color);
// Each channel clamped to 0..1 and rounded to 8 bits.
Color ToColor(const ColorValue& value);

// ---- Render states (D3DRENDERSTATETYPE) -------------------------------------------------------

enum class RenderState : uint32_t {
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    LastPixel = 16,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,  // float
    FogEnd = 37,  // float
    FogDensity = 38,  // float
    RangeFogEnable = 48,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    TextureFactor = 60,
    Wrap0 = 128,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    LocalViewer = 142,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    VertexBlend = 151,
    ClipPlaneEnable = 152,
    PointSize = 154,  // float
    PointSizeMin = 155,  // float
    PointSpriteEnable = 156,
    PointScaleEnable = 157,
    PointScaleA = 158,  // float
    PointScaleB = 159,  // float
    PointScaleC = 160,  // float
    MultisampleAntialias = 161,
    MultisampleMask = 162,
    PointSizeMax = 166,  // float
    IndexedVertexBlendEnable = 167,
    ColorWriteEnable = 168,
    TweenFactor = 170,
    BlendOp = 171,
    ScissorTestEnable = 174,
    SlopeScaleDepthBias = 175,  // float
    AntialiasedLineEnable = 176,
    TwoSidedStencilMode = 185,
    CcwStencilFail = 186,
    CcwStencilZFail = 187,
    CcwStencilPass = 188,
    CcwStencilFunc = 189,
    ColorWriteEnable1 = 190,
    ColorWriteEnable2 = 191,
    ColorWriteEnable3 = 192,
    BlendFactor = 193,
    SrgbWriteEnable = 194,
    DepthBias = 195,  // float
    SeparateAlphaBlendEnable = 206,
    SrcBlendAlpha = 207,
    DestBlendAlpha = 208,
    BlendOpAlpha = 209,
};
inline constexpr uint32_t kRenderStateCount = 210;

// Values of the render states.
enum class ZBufferType : uint32_t { False = 0, True = 1, UseW = 2 };
enum class FillMode : uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class ShadeMode : uint32_t { Flat = 1, Gouraud = 2, Phong = 3 };
enum class Blend : uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
    BothSrcAlpha = 12,
    BothInvSrcAlpha = 13,
    BlendFactor = 14,
    InvBlendFactor = 15,
};
enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };
enum class Cmp : uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};
enum class StencilOp : uint32_t {
    Keep = 1,
    Zero = 2,
    Replace = 3,
    IncrSat = 4,
    DecrSat = 5,
    Invert = 6,
    Incr = 7,
    Decr = 8,
};
// Which winding is culled, as seen on the screen.
enum class Cull : uint32_t { None = 1, Cw = 2, Ccw = 3 };
enum class FogMode : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class MaterialSource : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };

// ColorWriteEnable bits.
inline constexpr uint32_t kColorWriteRed = 1, kColorWriteGreen = 2, kColorWriteBlue = 4, kColorWriteAlpha = 8;

// ---- Texture stages (D3DTEXTURESTAGESTATETYPE) -----------------------------------------------

enum class StageState : uint32_t {
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    BumpEnvMat00 = 7,  // float
    BumpEnvMat01 = 8,  // float
    BumpEnvMat10 = 9,  // float
    BumpEnvMat11 = 10,  // float
    TexCoordIndex = 11,
    BumpEnvLScale = 22,  // float
    BumpEnvLOffset = 23,  // float
    TextureTransformFlags = 24,
    ColorArg0 = 26,
    AlphaArg0 = 27,
    ResultArg = 28,
    Constant = 32,
};
inline constexpr uint32_t kStageStateCount = 33;

enum class TextureOp : uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Modulate4x = 6,
    Add = 7,
    AddSigned = 8,
    AddSigned2x = 9,
    Subtract = 10,
    AddSmooth = 11,
    BlendDiffuseAlpha = 12,
    BlendTextureAlpha = 13,
    BlendFactorAlpha = 14,
    BlendTextureAlphaPm = 15,
    BlendCurrentAlpha = 16,
    Premodulate = 17,
    ModulateAlphaAddColor = 18,
    ModulateColorAddAlpha = 19,
    ModulateInvAlphaAddColor = 20,
    ModulateInvColorAddAlpha = 21,
    BumpEnvMap = 22,
    BumpEnvMapLuminance = 23,
    DotProduct3 = 24,
    MultiplyAdd = 25,
    Lerp = 26,
};

// Stage arguments (D3DTA_*): a source in the low bits, optionally with modifier bits.
namespace TextureArg {
inline constexpr uint32_t Diffuse = 0;
inline constexpr uint32_t Current = 1;
inline constexpr uint32_t Texture = 2;
inline constexpr uint32_t TFactor = 3;
inline constexpr uint32_t Specular = 4;
inline constexpr uint32_t Temp = 5;
inline constexpr uint32_t Constant = 6;
inline constexpr uint32_t SelectMask = 0x0F;
inline constexpr uint32_t Complement = 0x10;
inline constexpr uint32_t AlphaReplicate = 0x20;
}  // namespace TextureArg

// TexCoordIndex: the coordinate set in the low 16 bits, a generation mode in the high ones.
namespace TexCoordGen {
inline constexpr uint32_t PassThru = 0x00000;
inline constexpr uint32_t CameraSpaceNormal = 0x10000;
inline constexpr uint32_t CameraSpacePosition = 0x20000;
inline constexpr uint32_t CameraSpaceReflectionVector = 0x30000;
inline constexpr uint32_t SphereMap = 0x40000;
}  // namespace TexCoordGen

// TextureTransformFlags: how many transformed components the stage uses, and whether the
// last of them divides the others.
namespace TextureTransform {
inline constexpr uint32_t Disable = 0;
inline constexpr uint32_t Count1 = 1;
inline constexpr uint32_t Count2 = 2;
inline constexpr uint32_t Count3 = 3;
inline constexpr uint32_t Count4 = 4;
inline constexpr uint32_t Projected = 256;
}  // namespace TextureTransform

// ---- Samplers (D3DSAMPLERSTATETYPE) ----------------------------------------------------------

enum class SamplerState : uint32_t {
    AddressU = 1,
    AddressV = 2,
    AddressW = 3,
    BorderColor = 4,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
    MipMapLodBias = 8,  // float
    MaxMipLevel = 9,
    MaxAnisotropy = 10,
    SrgbTexture = 11,
    ElementIndex = 12,
    DmapOffset = 13,
};
inline constexpr uint32_t kSamplerStateCount = 14;

enum class TextureAddress : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };
enum class TextureFilter : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

// ---- Transforms, lights, materials -----------------------------------------------------------

enum class TransformState : uint32_t {
    View = 2,
    Projection = 3,
    Texture0 = 16,
    Texture1 = 17,
    Texture2 = 18,
    Texture3 = 19,
    Texture4 = 20,
    Texture5 = 21,
    Texture6 = 22,
    Texture7 = 23,
    World = 256,
};
constexpr TransformState TextureTransformOf(uint32_t stage) {
    return static_cast<TransformState>(static_cast<uint32_t>(TransformState::Texture0) + stage);
}

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

// A light as the light files give it: position and direction in world space; theta and phi
// are the full angles of the spot's inner and outer cones in radians.
struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse{1, 1, 1, 0};
    ColorValue specular;
    ColorValue ambient;
    math::Vec3 position;
    math::Vec3 direction{0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
    bool operator==(const Light&) const = default;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

// ---- Geometry ---------------------------------------------------------------------------------

enum class PrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};
// Vertices (or indices) a draw of `primitiveCount` primitives reads.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount);

enum class IndexFormat : uint32_t { Index16 = 101, Index32 = 102 };

enum class DeclType : uint8_t {
    Float1 = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    D3dColor = 4,
    UByte4 = 5,
    Short2 = 6,
    Short4 = 7,
    UByte4N = 8,
    Short2N = 9,
    Short4N = 10,
    UShort2N = 11,
    UShort4N = 12,
    UDec3 = 13,
    Dec3N = 14,
    Float16x2 = 15,
    Float16x4 = 16,
    Unused = 17,
};
enum class DeclUsage : uint8_t {
    Position = 0,
    BlendWeight = 1,
    BlendIndices = 2,
    Normal = 3,
    PointSize = 4,
    TexCoord = 5,
    Tangent = 6,
    Binormal = 7,
    TessFactor = 8,
    PositionT = 9,  // x, y in screen pixels (pixel centres on whole numbers), z 0..1, 1/w
    Color = 10,  // usage index 0 diffuse, 1 specular
    Fog = 11,
    Depth = 12,
    Sample = 13,
};

// One attribute of a vertex (D3DVERTEXELEMENT9). A list may end with the end marker (stream
// 0xFF), or simply stop.
struct VertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    DeclType type = DeclType::Float3;
    uint8_t method = 0;
    DeclUsage usage = DeclUsage::Position;
    uint8_t usageIndex = 0;
    bool operator==(const VertexElement&) const = default;
};
inline constexpr VertexElement kDeclEnd{0xFF, 0, DeclType::Unused, 0, DeclUsage::Position, 0};
// Bytes one element of that type takes.
uint32_t DeclTypeSize(DeclType type);

// Flexible vertex format bits (D3DFVF_*), for code that describes its vertices that way.
namespace Fvf {
inline constexpr uint32_t Xyz = 0x002;
inline constexpr uint32_t XyzRhw = 0x004;
inline constexpr uint32_t Normal = 0x010;
inline constexpr uint32_t PSize = 0x020;
inline constexpr uint32_t Diffuse = 0x040;
inline constexpr uint32_t Specular = 0x080;
inline constexpr uint32_t TexCountShift = 8;
inline constexpr uint32_t Tex1 = 0x100;
inline constexpr uint32_t Tex2 = 0x200;
// Texture-coordinate set i holding n floats: TexCoordSize(n, i).
constexpr uint32_t TexCoordSize(uint32_t floats, uint32_t set) {
    const uint32_t code = floats == 1 ? 3 : floats == 3 ? 1 : floats == 4 ? 2 : 0;
    return code << (set * 2 + 16);
}
}  // namespace Fvf

// ---- Resources --------------------------------------------------------------------------------

enum class Format : uint32_t {
    Unknown = 0,
    A8R8G8B8 = 21,  // bytes B, G, R, A
    X8R8G8B8 = 22,  // bytes B, G, R, unused; alpha reads as 1
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,  // alpha only; colour reads as white, so glyphs take the vertex colour
    L8 = 50,
    A8L8 = 51,
    D24S8 = 75,
    Dxt1 = 0x31545844,
    Dxt3 = 0x33545844,
    Dxt5 = 0x35545844,
};
bool IsCompressed(Format format);
// Bytes one row of pixels (of 4x4 blocks for DXT formats) takes.
uint32_t RowPitch(Format format, uint32_t width);
// Rows of pixels (of blocks for DXT formats) of a level that tall.
uint32_t RowCount(Format format, uint32_t height);
const char* FormatName(Format format);

enum class TextureUsage : uint8_t {
    Managed,  // written through Lock or from an image; survives everything
    Dynamic,  // rewritten often, possibly from another thread (movie frames)
    RenderTarget,  // drawn into; read back with ReadRenderTarget, never locked
};
enum class BufferUsage : uint8_t { Static, Dynamic };

// Lock flags (D3DLOCK_*).
namespace LockFlags {
inline constexpr uint32_t ReadOnly = 0x10;
inline constexpr uint32_t NoOverwrite = 0x1000;
inline constexpr uint32_t Discard = 0x2000;
}  // namespace LockFlags

// Clear flags (D3DCLEAR_*).
namespace ClearFlags {
inline constexpr uint32_t Target = 1;
inline constexpr uint32_t ZBuffer = 2;
inline constexpr uint32_t Stencil = 4;
}  // namespace ClearFlags

// A rectangle in pixels, top-left origin; right and bottom are one past the last pixel.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The part of the render target drawn into, top-left origin, with its depth range.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    bool operator==(const Viewport&) const = default;
};

}  // namespace gfx
