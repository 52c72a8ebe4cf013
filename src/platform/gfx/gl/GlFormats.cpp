/*
 * Turns the device's texture formats and enumerations into OpenGL values. Each function is a plain
 * switch; any value a switch does not list falls to a fixed default (GL_ALWAYS, GL_KEEP, GL_ONE,
 * GL_FUNC_ADD, GL_TRIANGLES, GL_REPEAT), so unknown input never fails except in GlFormatOf, which
 * reports it by returning false.
 */
#include "platform/gfx/gl/GlFormats.h"

namespace gfx::gl {

bool GlFormatOf(Format format, GlFormat& out) {
    // Reset first so that on an unsupported format the caller sees the default layout with the
    // identity swizzle, not stale values.
    out = GlFormat();
    switch (format) {
    case Format::A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    // The internal format has no alpha, so the X byte in each source pixel is read and then
    // dropped.
    case Format::X8R8G8B8: out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    // Stored with 8-bit channels, while the uploaded bytes stay packed 5-6-5 and GL widens them on
    // upload.
    case Format::R5G6B5: out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case Format::A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case Format::X1R5G5B5:
        // Same storage as A1R5G5B5, but the swizzle reads alpha as one, so the unused X bit never
        // makes a texel transparent.
        out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case Format::A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    // One-channel formats are kept in the red channel, and the swizzle moves it to where the
    // shader expects it: alpha only for A8, grey RGB for L8, grey plus green-as-alpha for A8L8.
    case Format::A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_ONE, GL_ONE, GL_ONE, GL_RED}}; return true;
    case Format::L8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; return true;
    case Format::A8L8: out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}}; return true;
    // Compressed formats take no client format or type; the true flag tells the uploader to send
    // the blocks as they are.
    case Format::Dxt1: out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    case Format::Dxt3: out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case Format::Dxt5: out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
    }
}

GLenum GlCompare(uint32_t cmp) {
    switch (static_cast<Cmp>(cmp)) {
    case Cmp::Never: return GL_NEVER;
    case Cmp::Less: return GL_LESS;
    case Cmp::Equal: return GL_EQUAL;
    case Cmp::LessEqual: return GL_LEQUAL;
    case Cmp::Greater: return GL_GREATER;
    case Cmp::NotEqual: return GL_NOTEQUAL;
    case Cmp::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum GlStencilOp(uint32_t op) {
    switch (static_cast<StencilOp>(op)) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    // The saturating operations map to GL_INCR and GL_DECR, which clamp; the plain ones map to the
    // wrapping variants.
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum GlBlendFactor(uint32_t blend) {
    switch (static_cast<Blend>(blend)) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case Blend::BlendFactor: return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum GlBlendEquation(uint32_t op) {
    switch (static_cast<BlendOp>(op)) {
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum GlPrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

GLenum GlAddress(uint32_t address, bool mirrorClampAvailable) {
    switch (static_cast<TextureAddress>(address)) {
    case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
    // Without mirror-clamp support, mirror-once falls back to a full mirrored repeat, which
    // repeats past the first mirror instead of clamping.
    case TextureAddress::MirrorOnce: return mirrorClampAvailable ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

GLenum GlMinFilter(uint32_t minFilter, uint32_t mipFilter) {
    // Every min filter at or above Linear counts as linear here, so higher filter values also get
    // bilinear minification.
    const bool linear = minFilter >= static_cast<uint32_t>(TextureFilter::Linear);
    // The mip filter selects between no mipmapping, the nearest level, or blending two levels; for
    // example, min Linear with mip Point gives GL_LINEAR_MIPMAP_NEAREST.
    switch (static_cast<TextureFilter>(mipFilter)) {
    case TextureFilter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case TextureFilter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

GLenum GlMagFilter(uint32_t magFilter) {
    return magFilter >= static_cast<uint32_t>(TextureFilter::Linear) ? GL_LINEAR : GL_NEAREST;
}

}  // namespace gfx::gl
