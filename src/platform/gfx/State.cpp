/*
 * Fills a new DeviceState with fixed-function defaults and picks out the lights that are on. The
 * constructor writes each non-zero render-state default through Set, storing float states as their
 * bit patterns. It then gives every texture stage and its sampler the same defaults in one loop.
 * ActiveLights walks the light slots in index order and returns pointers into them.
 */
#include "platform/gfx/State.h"

namespace gfx {

// Direct3D 9's documented defaults; states not listed start at 0.
DeviceState::DeviceState() {
    using RS = RenderState;
    Set(RS::ZEnable, 1);  // the device always has a depth-stencil buffer
    Set(RS::FillMode, static_cast<uint32_t>(FillMode::Solid));
    Set(RS::ShadeMode, static_cast<uint32_t>(ShadeMode::Gouraud));
    Set(RS::ZWriteEnable, 1);
    Set(RS::LastPixel, 1);
    Set(RS::SrcBlend, static_cast<uint32_t>(Blend::One));
    Set(RS::DestBlend, static_cast<uint32_t>(Blend::Zero));
    Set(RS::CullMode, static_cast<uint32_t>(Cull::Ccw));
    Set(RS::ZFunc, static_cast<uint32_t>(Cmp::LessEqual));
    Set(RS::AlphaFunc, static_cast<uint32_t>(Cmp::Always));
    // Float states are stored as the float's bits, so 1.0f is held as 0x3F800000 and read back
    // through GetFloat.
    Set(RS::FogEnd, FloatBits(1.0f));
    Set(RS::FogDensity, FloatBits(1.0f));
    Set(RS::StencilFail, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::StencilZFail, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::StencilPass, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::StencilFunc, static_cast<uint32_t>(Cmp::Always));
    Set(RS::StencilMask, 0xFFFFFFFF);
    Set(RS::StencilWriteMask, 0xFFFFFFFF);
    Set(RS::TextureFactor, 0xFFFFFFFF);
    Set(RS::Clipping, 1);
    Set(RS::Lighting, 1);
    Set(RS::ColorVertex, 1);
    Set(RS::LocalViewer, 1);
    Set(RS::DiffuseMaterialSource, static_cast<uint32_t>(MaterialSource::Color1));
    Set(RS::SpecularMaterialSource, static_cast<uint32_t>(MaterialSource::Color2));
    Set(RS::AmbientMaterialSource, static_cast<uint32_t>(MaterialSource::Material));
    Set(RS::EmissiveMaterialSource, static_cast<uint32_t>(MaterialSource::Material));
    Set(RS::PointSize, FloatBits(1.0f));
    Set(RS::PointSizeMin, FloatBits(1.0f));
    Set(RS::PointScaleA, FloatBits(1.0f));
    Set(RS::MultisampleAntialias, 1);
    Set(RS::MultisampleMask, 0xFFFFFFFF);
    Set(RS::PointSizeMax, FloatBits(64.0f));
    Set(RS::ColorWriteEnable, 0xF);
    Set(RS::BlendOp, static_cast<uint32_t>(BlendOp::Add));
    Set(RS::CcwStencilFail, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::CcwStencilZFail, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::CcwStencilPass, static_cast<uint32_t>(StencilOp::Keep));
    Set(RS::CcwStencilFunc, static_cast<uint32_t>(Cmp::Always));
    Set(RS::ColorWriteEnable1, 0xF);
    Set(RS::ColorWriteEnable2, 0xF);
    Set(RS::ColorWriteEnable3, 0xF);
    Set(RS::BlendFactor, 0xFFFFFFFF);
    Set(RS::SrcBlendAlpha, static_cast<uint32_t>(Blend::One));
    Set(RS::DestBlendAlpha, static_cast<uint32_t>(Blend::Zero));
    Set(RS::BlendOpAlpha, static_cast<uint32_t>(BlendOp::Add));

    // The stage index also serves as the sampler index, since both arrays have kMaxTextureStages
    // rows.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        // Only stage 0 is on by default: it multiplies texture colour by the incoming colour and
        // passes texture alpha through. Every later stage is disabled, which ends the chain after
        // stage 0.
        const bool first = stage == 0;
        Set(stage, StageState::ColorOp, static_cast<uint32_t>(first ? TextureOp::Modulate : TextureOp::Disable));
        Set(stage, StageState::ColorArg1, TextureArg::Texture);
        Set(stage, StageState::ColorArg2, TextureArg::Current);
        Set(stage, StageState::AlphaOp, static_cast<uint32_t>(first ? TextureOp::SelectArg1 : TextureOp::Disable));
        Set(stage, StageState::AlphaArg1, TextureArg::Texture);
        Set(stage, StageState::AlphaArg2, TextureArg::Current);
        // Stage n reads texture coordinate set n, with no generation mode in the high bits.
        Set(stage, StageState::TexCoordIndex, stage);
        Set(stage, StageState::ColorArg0, TextureArg::Current);
        Set(stage, StageState::AlphaArg0, TextureArg::Current);
        Set(stage, StageState::ResultArg, TextureArg::Current);

        Set(stage, SamplerState::AddressU, static_cast<uint32_t>(TextureAddress::Wrap));
        Set(stage, SamplerState::AddressV, static_cast<uint32_t>(TextureAddress::Wrap));
        Set(stage, SamplerState::AddressW, static_cast<uint32_t>(TextureAddress::Wrap));
        Set(stage, SamplerState::MagFilter, static_cast<uint32_t>(TextureFilter::Point));
        Set(stage, SamplerState::MinFilter, static_cast<uint32_t>(TextureFilter::Point));
        Set(stage, SamplerState::MipFilter, static_cast<uint32_t>(TextureFilter::None));
        Set(stage, SamplerState::MaxAnisotropy, 1);
    }
    // textureTransforms has no initializer where it is declared, so each stage's texture transform
    // is set to identity here.
    textureTransforms.fill(math::Identity());
}

// Enabled slots past the first kMaxActiveLights in index order are left out: with eleven lights
// enabled, only the eight lowest enabled indices come back. The pointers point into lights and
// hold only until that vector is resized.
std::vector<const LightSlot*> DeviceState::ActiveLights() const {
    std::vector<const LightSlot*> active;
    for (const LightSlot& slot : lights) {
        if (slot.enabled && active.size() < kMaxActiveLights) {
            active.push_back(&slot);
        }
    }
    return active;
}

}  // namespace gfx
