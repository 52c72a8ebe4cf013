/*
 * Collects quads into a vertex and index batch in memory and hands each batch to the device as one
 * indexed triangle-list draw. Begin captures the device state and resets the transform and the
 * batch. Draw, DrawStretched and DrawSolidRect work out corners and texture coordinates and pass
 * them to AddQuad, which flushes first whenever the texture changes or the batch is full. Flush
 * sets the 2D state, binds the batch texture and draws. End flushes what is left and restores the
 * captured state.
 */
#include "platform/gfx/Sprite.h"

#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"

namespace gfx {

namespace {

// Positions with reciprocal w, one packed colour and one coordinate pair, in the order the Vertex
// struct lays them out; Flush passes sizeof(Vertex) as the stride.
constexpr uint32_t kSpriteFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;
// Quads per draw at most: their vertices must be reachable with 16-bit indices.
constexpr size_t kMaxQuadsPerDraw = 16384;

}  // namespace

Sprite::Sprite(Device& device) : device_(device) {}

// Ending here draws any quads still batched and puts the captured device state back.
Sprite::~Sprite() {
    if (active_) {
        End();
    }
}

// A second Begin is refused because it would overwrite saved_, and End could then no longer
// restore the caller's state.
bool Sprite::Begin(const SpriteOptions& options) {
    if (active_) {
        platform::LogError("gfx: Sprite::Begin while the sprite is begun already");
        return false;
    }
    saved_ = device_.CaptureState();
    options_ = options;
    transform_ = math::Identity();
    batchTexture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    active_ = true;
    return true;
}

void Sprite::SetTransform(const math::Matrix& transform) { transform_ = transform; }

bool Sprite::Draw(Texture* texture, const Rect* source, const math::Vec3* center, const math::Vec3* position,
                  Color color) {
    // Without a source rectangle the texture supplies the size, so at least one of them is needed.
    if (texture == nullptr && source == nullptr) {
        platform::LogError("gfx: Sprite::Draw needs a texture or a source rectangle for its size");
        return false;
    }
    // With no texture the source rectangle only gives the quad's size.
    const Rect from = source != nullptr ? *source
                                        : Rect{0, 0, static_cast<int32_t>(texture->Width()),
                                               static_cast<int32_t>(texture->Height())};
    const math::Vec3 at = position != nullptr ? *position : math::Vec3{};
    const math::Vec3 pivot = center != nullptr ? *center : math::Vec3{};
    // The top-left corner is position minus center: position (100, 50), center (16, 16) and a
    // 32x32 source give corners (84, 34) and (116, 66).
    const float left = at.x - pivot.x;
    const float top = at.y - pivot.y;
    const RectF corners{left, top, left + static_cast<float>(from.Width()), top + static_cast<float>(from.Height())};
    if (texture == nullptr) {
        return AddQuad(nullptr, corners, 0, 0, 0, 0, color);
    }
    const auto width = static_cast<float>(texture->Width());
    const auto height = static_cast<float>(texture->Height());
    // Texture coordinates are source edges divided by texture size: a 256-wide texture with source
    // left 64 and right 128 gives u from 0.25 to 0.5.
    return AddQuad(texture, corners, static_cast<float>(from.left) / width, static_cast<float>(from.top) / height,
                   static_cast<float>(from.right) / width, static_cast<float>(from.bottom) / height, color);
}

bool Sprite::DrawStretched(Texture* texture, const Rect* source, const RectF& destination, Color color) {
    // A null texture ignores source and fills the rectangle with the plain colour; DrawSolidRect
    // relies on this.
    if (texture == nullptr) {
        return AddQuad(nullptr, destination, 0, 0, 0, 0, color);
    }
    const auto width = static_cast<float>(texture->Width());
    const auto height = static_cast<float>(texture->Height());
    if (source == nullptr) {
        return AddQuad(texture, destination, 0, 0, 1, 1, color);
    }
    return AddQuad(texture, destination, static_cast<float>(source->left) / width,
                   static_cast<float>(source->top) / height, static_cast<float>(source->right) / width,
                   static_cast<float>(source->bottom) / height, color);
}

bool Sprite::AddQuad(Texture* texture, const RectF& corners, float u0, float v0, float u1, float v1, Color color) {
    if (!active_) {
        platform::LogError("gfx: Sprite drawing outside Begin/End");
        return false;
    }
    // 16384 quads make 65536 vertices, so the last quad's first vertex is 65532 and every index
    // fits in 16 bits. If the flush fails, this quad is dropped too.
    if ((texture != batchTexture_ || vertices_.size() >= kMaxQuadsPerDraw * 4) && !Flush()) {
        return false;
    }
    batchTexture_ = texture;
    const float xs[4] = {corners.left, corners.right, corners.right, corners.left};
    const float ys[4] = {corners.top, corners.top, corners.bottom, corners.bottom};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    const auto first = static_cast<uint16_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        const math::Vec4 p = math::Transform(math::Vec3{xs[i], ys[i], 0.0f}, transform_);
        // Pretransformed vertices have pixel centres on whole numbers; moving the corners by
        // half a pixel puts the quad's edges on pixel edges, one texel to a pixel.
        vertices_.push_back({p.x - 0.5f, p.y - 0.5f, 0.0f, 1.0f, color, us[i], vs[i]});
    }
    // The two triangles 0-1-2 and 0-2-3 share the top-left to bottom-right diagonal; culling is
    // off, so their winding does not matter.
    for (const uint16_t corner : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(static_cast<uint16_t>(first + corner));
    }
    return true;
}

// Sets every state a sprite draw depends on, whatever the caller left behind. In stage 0, texture
// colour and alpha are multiplied by the vertex colour.
void Sprite::ApplyDrawingState() {
    using RS = RenderState;
    device_.SetRenderState(RS::Lighting, 0u);
    device_.SetRenderState(RS::CullMode, Cull::None);
    device_.SetRenderState(RS::ZEnable, 0u);
    device_.SetRenderState(RS::ZWriteEnable, 0u);
    device_.SetRenderState(RS::FogEnable, 0u);
    device_.SetRenderState(RS::StencilEnable, 0u);
    device_.SetRenderState(RS::ClipPlaneEnable, 0u);
    device_.SetRenderState(RS::FillMode, FillMode::Solid);
    device_.SetRenderState(RS::ShadeMode, ShadeMode::Gouraud);
    device_.SetRenderState(RS::SpecularEnable, 0u);
    device_.SetRenderState(RS::ColorWriteEnable, 0xFu);
    device_.SetRenderState(RS::AlphaBlendEnable, options_.alphaBlend ? 1u : 0u);
    device_.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    device_.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    device_.SetRenderState(RS::BlendOp, BlendOp::Add);
    device_.SetRenderState(RS::SeparateAlphaBlendEnable, 0u);
    // Fully transparent texels leave the target alone even where blending would not.
    device_.SetRenderState(RS::AlphaTestEnable, options_.alphaBlend ? 1u : 0u);
    device_.SetRenderState(RS::AlphaFunc, Cmp::Greater);
    device_.SetRenderState(RS::AlphaRef, 0u);
    for (const auto& [state, value] : {std::pair{StageState::ColorOp, static_cast<uint32_t>(TextureOp::Modulate)},
                                       std::pair{StageState::ColorArg1, TextureArg::Texture},
                                       std::pair{StageState::ColorArg2, TextureArg::Diffuse},
                                       std::pair{StageState::AlphaOp, static_cast<uint32_t>(TextureOp::Modulate)},
                                       std::pair{StageState::AlphaArg1, TextureArg::Texture},
                                       std::pair{StageState::AlphaArg2, TextureArg::Diffuse},
                                       std::pair{StageState::TexCoordIndex, 0u},
                                       std::pair{StageState::ResultArg, TextureArg::Current},
                                       std::pair{StageState::TextureTransformFlags, TextureTransform::Disable}}) {
        device_.SetTextureStageState(0, state, value);
    }
    device_.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device_.SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    // Clamping stops filtering at a texture edge from picking up texels from the opposite edge.
    device_.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
    device_.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Clamp);
    device_.SetSamplerState(0, SamplerState::MagFilter, options_.filter);
    device_.SetSamplerState(0, SamplerState::MinFilter, options_.filter);
    device_.SetSamplerState(0, SamplerState::MipFilter,
                            options_.filter == TextureFilter::Point ? TextureFilter::None : TextureFilter::Linear);
    device_.SetSamplerState(0, SamplerState::MaxMipLevel, 0u);
    device_.SetFVF(kSpriteFvf);
}

bool Sprite::Flush() {
    if (vertices_.empty()) {
        return true;
    }
    // This runs at every flush, so device changes made between sprite calls do not reach the next
    // batch.
    ApplyDrawingState();
    device_.SetTexture(0, batchTexture_);
    const bool drawn = device_.DrawIndexedPrimitiveUP(
        PrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertices_.size()),
        static_cast<uint32_t>(indices_.size() / 3), indices_.data(), IndexFormat::Index16, vertices_.data(),
        sizeof(Vertex));
    // The batch is emptied even when the draw fails. batchTexture_ is kept, so later quads with
    // the same texture start a new batch without a further flush.
    vertices_.clear();
    indices_.clear();
    return drawn;
}

bool Sprite::End() {
    if (!active_) {
        platform::LogError("gfx: Sprite::End without Begin");
        return false;
    }
    // The state is restored and the sprite ended even when this last draw fails; the return value
    // only reports that failure.
    const bool drawn = Flush();
    device_.RestoreState(saved_);
    active_ = false;
    batchTexture_ = nullptr;
    return drawn;
}

}  // namespace gfx
