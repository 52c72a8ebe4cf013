/*
 * Implements the graphics device on desktop OpenGL 3.3 or later, rendering into an offscreen back
 * buffer stored with its rows top first and flipping it into the window only at Present. Textures,
 * vertex buffers and index buffers live in maps keyed by handles drawn from one shared counter,
 * and sampler objects are cached by their sampler-state values. A draw first builds a shader key
 * from the device state, then binds the program, uploads uniforms, applies raster state, binds
 * textures and samplers and finally binds vertex data. currentFramebuffer_ tracks the target the
 * device state selects, so every method that rebinds framebuffers for its own use rebinds it
 * afterwards.
 */
#include "platform/gfx/gl/GlBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Letterbox.h"
#include "platform/gfx/gl/GlFormats.h"
#include "platform/gfx/gl/ShaderKey.h"
#include "platform/sys/Log.h"

namespace gfx::gl {

namespace {

// GL vertex attribute layout for one declaration type: component count (or GL_BGRA), component
// type and whether integers are normalized to [0, 1] or [-1, 1].
struct AttribFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Maps a vertex declaration type to its glVertexAttribPointer arguments. The packed 10-10-10-2
// types use size 4, as GL requires for them. Any type not listed falls back to four floats.
AttribFormat AttribFormatOf(DeclType type) {
    switch (type) {
    case DeclType::Float1: return {1, GL_FLOAT, GL_FALSE};
    case DeclType::Float2: return {2, GL_FLOAT, GL_FALSE};
    case DeclType::Float3: return {3, GL_FLOAT, GL_FALSE};
    case DeclType::Float4: return {4, GL_FLOAT, GL_FALSE};
    // A D3DCOLOR is B, G, R, A in memory.
    case DeclType::D3dColor: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case DeclType::UByte4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case DeclType::UByte4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case DeclType::Short2: return {2, GL_SHORT, GL_FALSE};
    case DeclType::Short4: return {4, GL_SHORT, GL_FALSE};
    case DeclType::Short2N: return {2, GL_SHORT, GL_TRUE};
    case DeclType::Short4N: return {4, GL_SHORT, GL_TRUE};
    case DeclType::UShort2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case DeclType::UShort4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case DeclType::UDec3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case DeclType::Dec3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case DeclType::Float16x2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case DeclType::Float16x4: return {4, GL_HALF_FLOAT, GL_FALSE};
    default: return {4, GL_FLOAT, GL_FALSE};
    }
}

// Turns a GL capability on or off from a bool, so state can be applied unconditionally on every
// draw.
void EnableIf(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// GL takes offsets into the bound buffer as pointer values, so byte offsets are converted to a
// pointer here.
const void* ByteOffset(uint64_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }

// Wraps tightly packed 4-byte RGBA pixels in an image with a single level of the given size.
image::Image RgbaImage(uint32_t width, uint32_t height, platform::Bytes pixels) {
    image::Image picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.levels.push_back({picture.width, picture.height, std::move(pixels)});
    return picture;
}

}  // namespace

// Orders sampler keys by comparing their state values lexicographically, so they can key the
// sampler cache map.
bool GlBackend::SamplerKey::operator<(const SamplerKey& other) const {
    return std::lexicographical_compare(std::begin(values), std::end(values), std::begin(other.values),
                                        std::end(other.values));
}

// Only stores the settings; Create must run Initialize before the backend can be used.
GlBackend::GlBackend(const DeviceSettings& settings) : settings_(settings) {}

// Returns null when the context is unsuitable or the back buffer cannot be made, so callers never
// hold an uninitialized backend.
std::unique_ptr<GlBackend> GlBackend::Create(const DeviceSettings& settings) {
    std::unique_ptr<GlBackend> backend(new GlBackend(settings));
    if (!backend->Initialize()) {
        return nullptr;
    }
    return backend;
}

// Checks the context, records optional features, then builds the back buffer framebuffer and
// global GL state. epoxy reports versions as major*10+minor, so 33 is 3.3 and a 4.5 context (45)
// prints as "4.5".
bool GlBackend::Initialize() {
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        platform::LogError(platform::Format("gfx: OpenGL 3.3 is needed; the context offers %s %d.%d",
                                            epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES", epoxy_gl_version() / 10,
                                            epoxy_gl_version() % 10));
        return false;
    }
    // A missing S3TC extension is only a warning here; CreateTexture refuses compressed formats
    // later.
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) {
        platform::LogWarning("gfx: GL_EXT_texture_compression_s3tc is missing: DXT textures cannot be made");
    }
    // Mirror-once addressing is core from GL 4.4 and otherwise needs one of these extensions; the
    // flag is passed to GlAddress when samplers are built.
    mirrorClamp_ = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ||
                   epoxy_has_gl_extension("GL_EXT_texture_mirror_clamp");

    glGenRenderbuffers(1, &backColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
    // No alpha channel: like the game's X8R8G8B8 back buffer, blending reads destination
    // alpha as 1 and screenshots come out opaque.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, static_cast<GLsizei>(settings_.backBufferWidth),
                          static_cast<GLsizei>(settings_.backBufferHeight));
    // This depth-stencil buffer is also shared by render targets no larger than the back buffer.
    glGenRenderbuffers(1, &backDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, backDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(settings_.backBufferWidth),
                          static_cast<GLsizei>(settings_.backBufferHeight));
    glGenFramebuffers(1, &backFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer fails initialization, so Create returns null.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        platform::LogError(platform::Format("gfx: the %u x %u back buffer cannot be made (framebuffer status 0x%x)",
                                            settings_.backBufferWidth, settings_.backBufferHeight, status));
        return false;
    }
    // The back buffer is the default target until SetRenderTarget chooses another.
    currentFramebuffer_ = backFramebuffer_;

    // A single vertex array object is bound for the whole lifetime, so attribute and
    // element-buffer bindings made in BindVertices stay in effect between draws.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &streamVertices_);
    glGenBuffers(1, &streamIndices_);
    // Alignment 1 lets rows of any width be uploaded and read back tightly packed, which the byte
    // sizes computed in this file assume.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Flat shading takes the first vertex of a triangle, as Direct3D does.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Rows are stored top first, so the point's top is at the lower end of GL's y.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glFrontFace(GL_CCW);

    // The back buffer starts opaque black with depth 1 and stencil 0.
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Any GL error raised during setup fails initialization.
    return CheckErrors("initialising the back buffer");
}

// Deletes every GL object still held. GL ignores the name 0, so textures without a framebuffer or
// own depth buffer need no checks.
GlBackend::~GlBackend() {
    for (const auto& [handle, texture] : textures_) {
        glDeleteFramebuffers(1, &texture.framebuffer);
        glDeleteRenderbuffers(1, &texture.ownDepth);
        glDeleteTextures(1, &texture.texture);
    }
    for (const auto& [handle, buffer] : vertexBuffers_) {
        glDeleteBuffers(1, &buffer);
    }
    for (const auto& [handle, buffer] : indexBuffers_) {
        glDeleteBuffers(1, &buffer);
    }
    for (const auto& [key, sampler] : samplers_) {
        glDeleteSamplers(1, &sampler);
    }
    glDeleteBuffers(1, &streamVertices_);
    glDeleteBuffers(1, &streamIndices_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &backFramebuffer_);
    glDeleteRenderbuffers(1, &backColor_);
    glDeleteRenderbuffers(1, &backDepth_);
}

// Returns whether GL reported no error. Only the first error over the backend's life is logged,
// and the loop drains every pending error flag so a later check does not pick up stale ones.
bool GlBackend::CheckErrors(const char* call) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return true;
    }
    if (!errorReported_) {
        platform::LogError(platform::Format("gfx: %s: OpenGL error 0x%x", call, error));
        errorReported_ = true;
    }
    while (error != GL_NO_ERROR) {
        error = glGetError();
    }
    return false;
}

// ---- Textures --------------------------------------------------------------------------------

uint32_t GlBackend::CreateTexture(const TextureDesc& desc) {
    // Formats GL cannot represent, and compressed formats without S3TC support, yield 0 as the
    // failure handle.
    GlFormat format;
    if (!GlFormatOf(desc.format, format) ||
        (format.compressed && !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))) {
        platform::LogError(platform::Format("gfx: textures of format %s cannot be made here", FormatName(desc.format)));
        return 0;
    }
    GlTexture made;
    glGenTextures(1, &made.texture);
    glBindTexture(GL_TEXTURE_2D, made.texture);
    // Limiting the level range to the levels allocated below keeps the texture complete when it
    // has fewer than a full mip chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.levels) - 1);
    // The format's swizzle lets formats that GL lacks be stored in a GL format and read back with
    // their channels rearranged.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    for (uint32_t level = 0; level < desc.levels; ++level) {
        // Each level halves the size, clamped to 1: a 256-wide texture is 32 wide at level 3, and
        // a 4-wide one is 1 wide there since 4 >> 3 is 0.
        const auto width = static_cast<GLsizei>(std::max(1u, desc.width >> level));
        const auto height = static_cast<GLsizei>(std::max(1u, desc.height >> level));
        if (format.compressed) {
            // glCompressedTexImage2D needs image data of the exact size, so compressed levels are
            // allocated with zeros; uncompressed levels get nullptr and undefined contents.
            const platform::Bytes zeros(RowPitch(desc.format, width) * RowCount(desc.format, height));
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format.internalFormat, width, height, 0,
                                   static_cast<GLsizei>(zeros.size()), zeros.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.internalFormat), width,
                         height, 0, format.format, format.type, nullptr);
        }
    }
    // Render targets get a framebuffer with the texture's level 0 as color.
    if (desc.usage == TextureUsage::RenderTarget) {
        glGenFramebuffers(1, &made.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.texture, 0);
        GLuint depth = backDepth_;
        // A target that fits inside the back buffer in both dimensions shares its depth-stencil
        // buffer; a larger one gets its own of the target's size.
        if (desc.width > settings_.backBufferWidth || desc.height > settings_.backBufferHeight) {
            glGenRenderbuffers(1, &made.ownDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, made.ownDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(desc.width),
                                  static_cast<GLsizei>(desc.height));
            depth = made.ownDepth;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            // A new target starts transparent black rather than with whatever memory held.
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The framebuffer of the device's current target is restored whether or not the new one is
        // complete.
        glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            platform::LogError(platform::Format("gfx: render target %u x %u incomplete (status 0x%x)", desc.width,
                                                desc.height, status));
            glDeleteFramebuffers(1, &made.framebuffer);
            glDeleteRenderbuffers(1, &made.ownDepth);
            glDeleteTextures(1, &made.texture);
            return 0;
        }
    }
    // On a GL error every object made so far is deleted; names still 0 are ignored by GL.
    if (!CheckErrors("CreateTexture")) {
        glDeleteFramebuffers(1, &made.framebuffer);
        glDeleteRenderbuffers(1, &made.ownDepth);
        glDeleteTextures(1, &made.texture);
        return 0;
    }
    // Textures and buffers share nextHandle_, so a handle names one object in only one of the
    // maps.
    const uint32_t handle = nextHandle_++;
    textures_[handle] = made;
    return handle;
}

// Writes one whole mip level. desc must describe the texture as created, since only the GL objects
// are stored, and bytes must hold the full level in the format's layout.
bool GlBackend::UploadTextureLevel(uint32_t handle, const TextureDesc& desc, uint32_t level,
                                   std::span<const uint8_t> bytes) {
    const auto found = textures_.find(handle);
    GlFormat format;
    if (found == textures_.end() || !GlFormatOf(desc.format, format)) {
        return false;
    }
    const auto width = static_cast<GLsizei>(std::max(1u, desc.width >> level));
    const auto height = static_cast<GLsizei>(std::max(1u, desc.height >> level));
    glBindTexture(GL_TEXTURE_2D, found->second.texture);
    // Compressed levels are re-specified whole with the given byte count; uncompressed ones are
    // overwritten in place over the full level.
    if (format.compressed) {
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format.internalFormat, width, height, 0,
                               static_cast<GLsizei>(bytes.size()), bytes.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, width, height, format.format, format.type,
                        bytes.data());
    }
    return CheckErrors("uploading a texture level");
}

// Returns one level's bytes in the device format's layout, or nullopt for an unknown handle, an
// unmappable format or a GL error.
std::optional<platform::Bytes> GlBackend::ReadTextureLevel(uint32_t handle, const TextureDesc& desc, uint32_t level) {
    const auto found = textures_.find(handle);
    GlFormat format;
    if (found == textures_.end() || !GlFormatOf(desc.format, format)) {
        return std::nullopt;
    }
    const uint32_t width = std::max(1u, desc.width >> level);
    const uint32_t height = std::max(1u, desc.height >> level);
    // The buffer size comes from the device format's row pitch and row count, the same rule used
    // to allocate compressed levels.
    platform::Bytes bytes(RowPitch(desc.format, width) * RowCount(desc.format, height));
    glBindTexture(GL_TEXTURE_2D, found->second.texture);
    if (format.compressed) {
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(level), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        // GL's stored size must match the computed size exactly, or glGetCompressedTexImage could
        // write past the buffer.
        if (static_cast<size_t>(size) != bytes.size()) {
            return std::nullopt;
        }
        glGetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), bytes.data());
    } else {
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), format.format, format.type, bytes.data());
    }
    if (!CheckErrors("reading a texture level")) {
        return std::nullopt;
    }
    return bytes;
}

// Unknown handles are ignored.
void GlBackend::ReleaseTexture(uint32_t handle) {
    const auto found = textures_.find(handle);
    if (found == textures_.end()) {
        return;
    }
    // If the texture is the bound render target, the back buffer becomes current again, so
    // currentFramebuffer_ never names a deleted framebuffer.
    if (found->second.framebuffer != 0 && currentFramebuffer_ == found->second.framebuffer) {
        currentFramebuffer_ = backFramebuffer_;
        glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    }
    glDeleteFramebuffers(1, &found->second.framebuffer);
    glDeleteRenderbuffers(1, &found->second.ownDepth);
    glDeleteTextures(1, &found->second.texture);
    textures_.erase(found);
}

// ---- Buffers ---------------------------------------------------------------------------------

uint32_t GlBackend::CreateBuffer(BufferKind kind, uint32_t size, BufferUsage usage) {
    // Buffers are created through GL_ARRAY_BUFFER whatever their kind; a GL buffer can later be
    // bound to any target, and index buffers are bound as element arrays in BindVertices.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Contents start undefined; UploadBuffer fills them.
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (!CheckErrors("creating a buffer")) {
        glDeleteBuffers(1, &buffer);
        return 0;
    }
    const uint32_t handle = nextHandle_++;
    (kind == BufferKind::Vertex ? vertexBuffers_ : indexBuffers_)[handle] = buffer;
    return handle;
}

// Writes bytes at offset inside an existing buffer; an unknown handle, or one looked up with the
// wrong kind, returns false.
bool GlBackend::UploadBuffer(uint32_t handle, BufferKind kind, uint32_t offset, std::span<const uint8_t> bytes) {
    const auto& buffers = kind == BufferKind::Vertex ? vertexBuffers_ : indexBuffers_;
    const auto found = buffers.find(handle);
    if (found == buffers.end()) {
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, found->second);
    glBufferSubData(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    return CheckErrors("filling a buffer");
}

void GlBackend::ReleaseBuffer(uint32_t handle, BufferKind kind) {
    auto& buffers = kind == BufferKind::Vertex ? vertexBuffers_ : indexBuffers_;
    const auto found = buffers.find(handle);
    if (found != buffers.end()) {
        glDeleteBuffers(1, &found->second);
        buffers.erase(found);
    }
}

// Counts textures and buffers still held; cached samplers are not counted.
ResourceCounts GlBackend::LiveObjects() const {
    ResourceCounts counts;
    counts.textures = static_cast<uint32_t>(textures_.size());
    counts.vertexBuffers = static_cast<uint32_t>(vertexBuffers_.size());
    counts.indexBuffers = static_cast<uint32_t>(indexBuffers_.size());
    return counts;
}

// ---- Targets ---------------------------------------------------------------------------------

GLuint GlBackend::FramebufferOf(const Texture* target) const {
    if (target == nullptr) {
        return backFramebuffer_;
    }
    const auto found = textures_.find(target->Handle());
    return found != textures_.end() ? found->second.framebuffer : 0;
}

// A failed lookup leaves the current target unchanged.
bool GlBackend::SetRenderTarget(const Texture* target) {
    const GLuint framebuffer = FramebufferOf(target);
    if (framebuffer == 0) {
        return false;
    }
    currentFramebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

bool GlBackend::Clear(uint32_t flags, Color color, float z, uint32_t stencil, std::span<const Rect> rects,
                      const DeviceState& state) {
    // The cleared area is the viewport, narrowed by the scissor rectangle when scissoring is on.
    // Since rows are stored top first, the device's y coordinates are used directly as GL's y.
    const Viewport& vp = state.viewport;
    Rect area{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y), static_cast<int32_t>(vp.x + vp.width),
              static_cast<int32_t>(vp.y + vp.height)};
    auto intersect = [](const Rect& a, const Rect& b) {
        return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    };
    if (state.Enabled(RenderState::ScissorTestEnable)) {
        area = intersect(area, state.scissorRect);
    }
    const ColorValue c = ToColorValue(color);
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(z);
    // Only the low 8 bits are kept, matching the 8-bit stencil of the depth-stencil buffers.
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    // Write masks and the scissor test all limit glClear, so they are forced open here and the
    // scissor carries each rectangle. ApplyRasterState sets them all again on the next draw.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    const GLbitfield bits = ((flags & ClearFlags::Target) ? GL_COLOR_BUFFER_BIT : 0) |
                            ((flags & ClearFlags::ZBuffer) ? GL_DEPTH_BUFFER_BIT : 0) |
                            ((flags & ClearFlags::Stencil) ? GL_STENCIL_BUFFER_BIT : 0);
    const Rect whole[] = {area};
    // With no rectangles the whole area is cleared once. Each rectangle is clipped to the area:
    // with a 640 x 480 viewport, {600, 400, 700, 500} becomes {600, 400, 640, 480}, a 40 x 80
    // clear; empty results are skipped.
    for (const Rect& rect : rects.empty() ? std::span<const Rect>(whole) : rects) {
        const Rect r = intersect(area, rect);
        if (r.Width() > 0 && r.Height() > 0) {
            glScissor(r.left, r.top, r.Width(), r.Height());
            glClear(bits);
        }
    }
    return CheckErrors("Clear");
}

// ---- Drawing ---------------------------------------------------------------------------------

GLuint GlBackend::SamplerFor(const DeviceState& state, uint32_t stage) {
    // The key holds eight stage states in a fixed order; the indices used below depend on that
    // order.
    SamplerKey key{};
    const SamplerState states[] = {SamplerState::AddressU,  SamplerState::AddressV,      SamplerState::BorderColor,
                                   SamplerState::MagFilter, SamplerState::MinFilter,     SamplerState::MipFilter,
                                   SamplerState::MaxMipLevel, SamplerState::MipMapLodBias};
    for (size_t i = 0; i < std::size(states); ++i) {
        key.values[i] = state.Get(stage, states[i]);
    }
    // Each distinct combination makes one GL sampler, cached until destruction and shared by every
    // stage with the same states.
    if (const auto found = samplers_.find(key); found != samplers_.end()) {
        return found->second;
    }
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddress(key.values[0], mirrorClamp_)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddress(key.values[1], mirrorClamp_)));
    const ColorValue border = ToColorValue(key.values[2]);
    const float borderColor[4] = {border.r, border.g, border.b, border.a};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GlMagFilter(key.values[3])));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GlMinFilter(key.values[4], key.values[5])));
    // The stage's maximum mip level, the largest-resolution level allowed, becomes GL's minimum
    // level of detail.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key.values[6]));
    // The LOD bias state holds the bit pattern of a float, so it is reinterpreted rather than
    // converted.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(key.values[7]));
    samplers_[key] = sampler;
    return sampler;
}

// Binds a texture and sampler for each stage the shader key samples; stages without a texture keep
// whatever was bound. A texture handle not in the map binds texture 0.
void GlBackend::BindTextures(const DeviceState& state, const ShaderKey& key) {
    for (uint32_t stage = 0; stage < key.stageCount; ++stage) {
        if (!key.stages[stage].hasTexture) {
            continue;
        }
        const auto found = textures_.find(state.textures[stage]->Handle());
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, found != textures_.end() ? found->second.texture : 0);
        glBindSampler(stage, SamplerFor(state, stage));
    }
    // Unit 0 is left active so later binds of GL_TEXTURE_2D, as in texture creation and upload, do
    // not disturb a stage's texture.
    glActiveTexture(GL_TEXTURE0);
}

// Applies every fixed-function state on each draw, so states changed by Clear, StretchRect or
// texture creation are restored before drawing.
void GlBackend::ApplyRasterState(const DeviceState& state, const ShaderKey& key) {
    using RS = RenderState;
    const Viewport& vp = state.viewport;
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
               static_cast<GLsizei>(vp.height));
    glDepthRange(vp.minZ, vp.maxZ);

    EnableIf(GL_DEPTH_TEST, state.Get(RS::ZEnable) != 0);
    glDepthFunc(GlCompare(state.Get(RS::ZFunc)));
    glDepthMask(state.Enabled(RS::ZWriteEnable) ? GL_TRUE : GL_FALSE);

    const bool stencil = state.Enabled(RS::StencilEnable);
    EnableIf(GL_STENCIL_TEST, stencil);
    if (stencil) {
        const auto ref = static_cast<GLint>(state.Get(RS::StencilRef) & 0xFF);
        const GLuint mask = state.Get(RS::StencilMask);
        // Faces that are clockwise on the game's screen are counter-clockwise in the flipped
        // back buffer: GL's front faces. The counter-clockwise set applies to the others.
        const bool twoSided = state.Enabled(RS::TwoSidedStencilMode);
        // Front is set from the main stencil states; the back faces use the counter-clockwise
        // states only when two-sided mode is on, and otherwise the same states.
        glStencilFuncSeparate(GL_FRONT, GlCompare(state.Get(RS::StencilFunc)), ref, mask);
        glStencilOpSeparate(GL_FRONT, GlStencilOp(state.Get(RS::StencilFail)), GlStencilOp(state.Get(RS::StencilZFail)),
                            GlStencilOp(state.Get(RS::StencilPass)));
        const RS backFunc = twoSided ? RS::CcwStencilFunc : RS::StencilFunc;
        const RS backFail = twoSided ? RS::CcwStencilFail : RS::StencilFail;
        const RS backZFail = twoSided ? RS::CcwStencilZFail : RS::StencilZFail;
        const RS backPass = twoSided ? RS::CcwStencilPass : RS::StencilPass;
        glStencilFuncSeparate(GL_BACK, GlCompare(state.Get(backFunc)), ref, mask);
        glStencilOpSeparate(GL_BACK, GlStencilOp(state.Get(backFail)), GlStencilOp(state.Get(backZFail)),
                            GlStencilOp(state.Get(backPass)));
        glStencilMask(state.Get(RS::StencilWriteMask));
    }

    const bool blend = state.Enabled(RS::AlphaBlendEnable);
    EnableIf(GL_BLEND, blend);
    if (blend) {
        // The BothSrcAlpha and BothInvSrcAlpha source modes set both factors and override the
        // destination state; other modes map source and destination separately.
        auto factors = [&](RS srcState, RS dstState) {
            const uint32_t src = state.Get(srcState);
            if (src == static_cast<uint32_t>(Blend::BothSrcAlpha)) {
                return std::pair<GLenum, GLenum>(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            if (src == static_cast<uint32_t>(Blend::BothInvSrcAlpha)) {
                return std::pair<GLenum, GLenum>(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
            }
            return std::pair<GLenum, GLenum>(GlBlendFactor(src), GlBlendFactor(state.Get(dstState)));
        };
        const bool separate = state.Enabled(RS::SeparateAlphaBlendEnable);
        const auto color = factors(RS::SrcBlend, RS::DestBlend);
        // Without separate alpha blending the alpha channel uses the color factors and color blend
        // op.
        const auto alpha = separate ? factors(RS::SrcBlendAlpha, RS::DestBlendAlpha) : color;
        glBlendFuncSeparate(color.first, color.second, alpha.first, alpha.second);
        glBlendEquationSeparate(GlBlendEquation(state.Get(RS::BlendOp)),
                                GlBlendEquation(state.Get(separate ? RS::BlendOpAlpha : RS::BlendOp)));
        const ColorValue factor = ToColorValue(state.Get(RS::BlendFactor));
        glBlendColor(factor.r, factor.g, factor.b, factor.a);
    }

    const uint32_t cull = state.Get(RS::CullMode);
    // Culling is on only for the clockwise and counter-clockwise modes. Clockwise faces on the
    // game's screen are GL front faces after the flip, so Cw culls GL_FRONT.
    EnableIf(GL_CULL_FACE, cull == static_cast<uint32_t>(Cull::Cw) || cull == static_cast<uint32_t>(Cull::Ccw));
    glCullFace(cull == static_cast<uint32_t>(Cull::Cw) ? GL_FRONT : GL_BACK);

    const uint32_t fill = state.Get(RS::FillMode);
    glPolygonMode(GL_FRONT_AND_BACK, fill == static_cast<uint32_t>(FillMode::Point)       ? GL_POINT
                                     : fill == static_cast<uint32_t>(FillMode::Wireframe) ? GL_LINE
                                                                                          : GL_FILL);
    const uint32_t mask = state.Get(RS::ColorWriteEnable);
    glColorMask((mask & kColorWriteRed) != 0, (mask & kColorWriteGreen) != 0, (mask & kColorWriteBlue) != 0,
                (mask & kColorWriteAlpha) != 0);

    const bool scissor = state.Enabled(RS::ScissorTestEnable);
    EnableIf(GL_SCISSOR_TEST, scissor);
    if (scissor) {
        const Rect& r = state.scissorRect;
        // Negative widths or heights from an inverted rectangle are clamped to 0, which scissors
        // everything away.
        glScissor(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    }
    // Clip distances are enabled per bit of the key's clip plane mask.
    for (uint32_t plane = 0; plane < kMaxClipPlanes; ++plane) {
        EnableIf(GL_CLIP_DISTANCE0 + plane, (key.clipPlanes & (1u << plane)) != 0);
    }
    const float bias = state.GetFloat(RS::DepthBias);
    const float slope = state.GetFloat(RS::SlopeScaleDepthBias);
    const bool offset = bias != 0.0f || slope != 0.0f;
    EnableIf(GL_POLYGON_OFFSET_FILL, offset);
    if (offset) {
        // The device's bias is in depth-buffer units of a 24-bit buffer's full range.
        glPolygonOffset(slope, bias * 16777215.0f);
    }
}

// Sets attribute pointers from either the request's user vertices or the device's stream sources,
// then binds the index data. Returns false when a needed buffer handle is not found.
bool GlBackend::BindVertices(const DrawRequest& request, const DeviceState& state) {
    const bool user = !request.userVertices.empty();
    if (user) {
        // User vertices are re-uploaded into the stream buffer on every draw and read from offset
        // 0 with the request's stride.
        glBindBuffer(GL_ARRAY_BUFFER, streamVertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(request.userVertices.size()),
                     request.userVertices.data(), GL_STREAM_DRAW);
    }
    bool enabled[kAttribCount] = {};
    for (const VertexElement& element : *request.elements) {
        const int location = AttributeLocation(element);
        // Elements with no attribute location are skipped, and only the first element for a
        // location is used.
        if (location < 0 || enabled[location]) {
            continue;
        }
        GLuint buffer = streamVertices_;
        uint64_t base = 0;
        uint32_t stride = request.userStride;
        if (!user) {
            // Each element reads from its own stream's buffer, offset and stride.
            const StreamSource& stream = state.streams[element.stream];
            const auto found = vertexBuffers_.find(stream.buffer->Handle());
            if (found == vertexBuffers_.end()) {
                return false;
            }
            buffer = found->second;
            base = stream.offset;
            stride = stream.stride;
        }
        const AttribFormat format = AttribFormatOf(element.type);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized,
                              static_cast<GLsizei>(stride), ByteOffset(base + element.offset));
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        enabled[location] = true;
    }
    // Locations not used by this declaration are disabled so pointers left from earlier draws are
    // not read.
    for (uint32_t location = 0; location < kAttribCount; ++location) {
        if (!enabled[location]) {
            glDisableVertexAttribArray(location);
        }
    }
    // The element binding is stored in the single vertex array object, so binding it here is
    // enough for the draw.
    if (request.indexed) {
        if (!request.userIndices.empty()) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(request.userIndices.size()),
                         request.userIndices.data(), GL_STREAM_DRAW);
        } else {
            const auto found = indexBuffers_.find(state.indices->Handle());
            if (found == indexBuffers_.end()) {
                return false;
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, found->second);
        }
    }
    return true;
}

// Fails without drawing when no program exists for the shader key or vertex data cannot be bound.
// The order matters: uniforms need the program in use, and the state and bindings must all be in
// place before the draw call.
bool GlBackend::Draw(const DrawRequest& request, const DeviceState& state) {
    const ShaderKey key = MakeShaderKey(state, *request.elements);
    const Program* program = programs_.Get(key);
    if (program == nullptr) {
        return false;
    }
    glUseProgram(program->id);
    UploadUniforms(*program, key, state);
    ApplyRasterState(state, key);
    BindTextures(state, key);
    if (!BindVertices(request, state)) {
        return false;
    }
    const GLenum mode = GlPrimitive(request.type);
    const auto count = static_cast<GLsizei>(request.count);
    if (!request.indexed) {
        const bool user = !request.userVertices.empty();
        // User vertices were uploaded starting at the first vertex, so they draw from 0 rather
        // than startVertex.
        glDrawArrays(mode, user ? 0 : static_cast<GLint>(request.startVertex), count);
    } else {
        const bool index16 = request.indexFormat == IndexFormat::Index16;
        const bool user = !request.userIndices.empty();
        // The first index becomes a byte offset into the index buffer: 30 with 16-bit indices
        // starts at byte 60. User indices were uploaded from the first one, so they start at 0
        // with no base vertex.
        const uint64_t offset = user ? 0 : uint64_t{request.startIndex} * (index16 ? 2 : 4);
        glDrawElementsBaseVertex(mode, count, index16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, ByteOffset(offset),
                                 user ? 0 : request.baseVertex);
    }
    return CheckErrors("drawing");
}

// ---- Copies, read-back, present ---------------------------------------------------------------

bool GlBackend::StretchRect(const Texture* source, const Rect& from, const Texture* destination, const Rect& to,
                            TextureFilter filter) {
    // Either side may be the back buffer (null) or a render target; anything else fails.
    const GLuint read = FramebufferOf(source);
    const GLuint draw = FramebufferOf(destination);
    if (read == 0 || draw == 0) {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    // The scissor test clips blits, so it is turned off. The rectangles are blitted as given,
    // scaled with nearest or linear filtering.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    // Binding GL_FRAMEBUFFER resets both read and draw bindings to the current target.
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
    return CheckErrors("StretchRect");
}

// Reads the top-left width x height pixels as RGBA. Render targets store rows top first, so GL's
// row 0 is already the top row and no flip is needed, unlike ReadWindow.
std::optional<image::Image> GlBackend::ReadTarget(const Texture* target, uint32_t width, uint32_t height) {
    const GLuint framebuffer = FramebufferOf(target);
    if (framebuffer == 0) {
        return std::nullopt;
    }
    platform::Bytes pixels(size_t{width} * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
    if (!CheckErrors("reading a render target")) {
        return std::nullopt;
    }
    return RgbaImage(width, height, std::move(pixels));
}

// Copies the back buffer into the window's default framebuffer, scaled into LetterboxRect's box.
// The window is cleared to black first only when the box does not fill it.
bool GlBackend::Present(uint32_t windowWidth, uint32_t windowHeight) {
    const ScreenRect box =
        LetterboxRect(static_cast<int32_t>(settings_.backBufferWidth), static_cast<int32_t>(settings_.backBufferHeight),
                      static_cast<int32_t>(windowWidth), static_cast<int32_t>(windowHeight));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, static_cast<GLsizei>(windowWidth), static_cast<GLsizei>(windowHeight));
    const bool bars = box.width != static_cast<int32_t>(windowWidth) || box.height != static_cast<int32_t>(windowHeight);
    if (bars) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (box.width > 0 && box.height > 0) {
        // The window's rows run bottom up: the back buffer's first (top) row goes to the top.
        const auto top = static_cast<GLint>(windowHeight) - box.y;
        // An unscaled copy uses nearest filtering so pixels stay exact; scaled copies use linear.
        const bool sameSize = box.width == static_cast<int32_t>(settings_.backBufferWidth) &&
                              box.height == static_cast<int32_t>(settings_.backBufferHeight);
        glBlitFramebuffer(0, 0, static_cast<GLint>(settings_.backBufferWidth),
                          static_cast<GLint>(settings_.backBufferHeight), box.x, top, box.x + box.width,
                          top - box.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
    return CheckErrors("Present");
}

// Reads the window's default framebuffer as RGBA. GL returns rows bottom first, so the loop
// reverses them: with a height of 3, output row 0 takes input row 2.
std::optional<image::Image> GlBackend::ReadWindow(uint32_t width, uint32_t height) {
    platform::Bytes pixels(size_t{width} * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
    if (!CheckErrors("reading the window")) {
        return std::nullopt;
    }
    platform::Bytes topFirst(pixels.size());
    const size_t row = size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(&topFirst[y * row], &pixels[(height - 1 - y) * row], row);
    }
    return RgbaImage(width, height, std::move(topFirst));
}

}  // namespace gfx::gl
