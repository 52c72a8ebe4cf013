#pragma once
// How each texture format is stored and uploaded in OpenGL, and the GL values of the
// device's enumerations.
#include <epoxy/gl.h>

#include "platform/gfx/Types.h"

namespace gfx::gl {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;  // for compressed formats unused
    GLenum type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};
// False for formats the device does not make.
bool GlFormatOf(Format format, GlFormat& out);

GLenum GlCompare(uint32_t cmp);
GLenum GlStencilOp(uint32_t op);
GLenum GlBlendFactor(uint32_t blend);
GLenum GlBlendEquation(uint32_t op);
GLenum GlPrimitive(PrimitiveType type);
GLenum GlAddress(uint32_t address, bool mirrorClampAvailable);
// Minifying filter from the min and mip filters.
GLenum GlMinFilter(uint32_t minFilter, uint32_t mipFilter);
GLenum GlMagFilter(uint32_t magFilter);

}  // namespace gfx::gl
