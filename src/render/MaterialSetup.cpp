/*
 * Puts a material's settings on the device for one drawing pass. SetupMaterial first sets, on pass
 * 0, where the lit colours come from. If the context lacks a material, shader record or device
 * material, it falls back to plain white. Otherwise it sets the texture stages and the pass's
 * blend stage, and on pass 0 also culling, fog, depth, lighting and shading. Later passes change
 * only textures and blending, so they rely on pass 0 having set the rest.
 */
#include "render/MaterialSetup.h"

#include <algorithm>

#include "platform/gfx/Device.h"

namespace render {

namespace {

using RS = gfx::RenderState;
using SS = gfx::StageState;

// The fallback material: the first two colours white, the others zero, power 0.
constexpr gfx::Material kWhiteMaterial{{1, 1, 1, 1}, {1, 1, 1, 1}, {}, {}, 0};

TextureRef* LayerTexture(const MaterialContext& context, const MaterialTexture& layer) {
    // Returns null for an index outside the references, a missing reference, or one with no loaded
    // texture. Callers treat null as no texture.
    if (layer.texture < 0 || static_cast<size_t>(layer.texture) >= context.textures.size()) return nullptr;
    TextureRef* reference = context.textures[layer.texture];
    return reference && reference->texture ? reference : nullptr;
}

void DisableStage(gfx::Device& device, uint32_t stage) {
    device.SetTextureStageState(stage, SS::ColorOp, gfx::TextureOp::Disable);
    device.SetTextureStageState(stage, SS::AlphaOp, gfx::TextureOp::Disable);
}

gfx::TextureAddress DeviceAddress(AddressMode mode) {
    // The device's address codes are the AddressMode values plus one: mode 0 becomes code 1.
    return static_cast<gfx::TextureAddress>(static_cast<uint32_t>(mode) + 1);
}

// Puts one layer on a stage: its texture combined with `secondArgument` by the stage record's
// operations, its coordinates, addressing and filtering.
void SetupStage(gfx::Device& device, uint32_t stage, const MaterialTexture& layer, const TextureStage& record,
                const TextureRef* texture, uint32_t secondArgument) {
    device.SetTexture(stage, texture ? texture->texture.get() : nullptr);
    // Argument 1 is always the texture and argument 2 is secondArgument. DeviceTextureOp's
    // SelectArg1 and SelectArg2 mapping depends on this order.
    device.SetTextureStageState(stage, SS::ColorOp, DeviceTextureOp(record.color));
    device.SetTextureStageState(stage, SS::ColorArg1, gfx::TextureArg::Texture);
    device.SetTextureStageState(stage, SS::ColorArg2, secondArgument);
    device.SetTextureStageState(stage, SS::AlphaOp, DeviceTextureOp(record.alpha));
    device.SetTextureStageState(stage, SS::AlphaArg1, gfx::TextureArg::Texture);
    device.SetTextureStageState(stage, SS::AlphaArg2, secondArgument);
    // A bump stage gets a fixed matrix that halves both offsets, plus a luminance scale of 4 with
    // no offset, each passed as float bits.
    if (record.color == StageOp::Bump) {
        device.SetTextureStageState(stage, SS::BumpEnvMat00, gfx::FloatBits(0.5f));
        device.SetTextureStageState(stage, SS::BumpEnvMat01, gfx::FloatBits(0.0f));
        device.SetTextureStageState(stage, SS::BumpEnvMat10, gfx::FloatBits(0.0f));
        device.SetTextureStageState(stage, SS::BumpEnvMat11, gfx::FloatBits(0.5f));
        device.SetTextureStageState(stage, SS::BumpEnvLScale, gfx::FloatBits(4.0f));
        device.SetTextureStageState(stage, SS::BumpEnvLOffset, gfx::FloatBits(0.0f));
    }
    device.SetTextureStageState(stage, SS::TexCoordIndex, layer.coordinateSource);
    device.SetSamplerState(stage, gfx::SamplerState::AddressU, DeviceAddress(layer.addressU));
    device.SetSamplerState(stage, gfx::SamplerState::AddressV, DeviceAddress(layer.addressV));
    device.SetSamplerState(stage, gfx::SamplerState::MinFilter, gfx::TextureFilter::Linear);
    device.SetSamplerState(stage, gfx::SamplerState::MagFilter, gfx::TextureFilter::Linear);
    // Mipmaps are sampled only when the texture is flagged as having them; a null texture gets
    // none.
    const bool mips = texture && (texture->flags & kTextureHasMips);
    device.SetSamplerState(stage, gfx::SamplerState::MipFilter, mips ? gfx::TextureFilter::Linear : gfx::TextureFilter::None);
}

void SetupTextureStages(gfx::Device& device, const MaterialContext& context, int pass) {
    const ModelMaterial& material = *context.material;
    const ModelShader& shader = *context.shader;
    const size_t layers = std::min(material.layers.size(), static_cast<size_t>(kStages));
    // With textures off or no layers, only stage 0 is disabled and the shader's stages are not
    // read.
    if (context.texturesOff || layers == 0) {
        DisableStage(device, 0);
    } else if (MaterialPassCount(context.material, context.shader) > 1) {
        // For multipass, pass p draws only layer p on stage 0, combined with the diffuse colour by
        // record p, and stage 1 is disabled. This requires pass to be below MaterialPassCount,
        // which never exceeds the layer count.
        const MaterialTexture& layer = material.layers[pass];
        SetupStage(device, 0, layer, shader.textureStages[pass], LayerTexture(context, layer), gfx::TextureArg::Diffuse);
        DisableStage(device, 1);
    } else {
        // In a single pass, each stage combines its layer with the previous stage's result. The
        // run stops at the first layer without a usable texture: with three layers and layer 1
        // lacking one, stage 0 is set and stage 1 disabled.
        uint32_t stage = 0;
        for (; stage < layers; ++stage) {
            const TextureRef* texture = LayerTexture(context, material.layers[stage]);
            if (!texture) break;
            SetupStage(device, stage, material.layers[stage], shader.textureStages[stage], texture,
                       gfx::TextureArg::Current);
        }
        // When every device stage is in use, no stage is left to disable.
        if (stage < gfx::kMaxTextureStages) DisableStage(device, stage);
    }
}

void SetupBlendStage(gfx::Device& device, const BlendStage& blend) {
    // BlendOp::None only switches blending off; the other blend states keep their values.
    if (blend.op == BlendOp::None) {
        device.SetRenderState(RS::AlphaBlendEnable, 0u);
    } else {
        device.SetRenderState(RS::AlphaBlendEnable, 1u);
        device.SetRenderState(RS::BlendOp, static_cast<uint32_t>(blend.op));
        device.SetRenderState(RS::SrcBlend, DeviceBlendFactor(blend.source));
        device.SetRenderState(RS::DestBlend, DeviceBlendFactor(blend.destination));
        // The constant is clamped to 0..1 and scaled to a byte, cut towards zero: 0.5 gives 127.
        // The byte goes in all four channels.
        const auto constant = static_cast<uint32_t>(std::clamp(blend.constant, 0.0f, 1.0f) * 255.0f);
        device.SetRenderState(RS::BlendFactor, gfx::ColorArgb(constant, constant, constant, constant));
    }
    device.SetRenderState(RS::AlphaTestEnable, blend.alphaTest ? 1u : 0u);
    if (blend.alphaTest) {
        // A pixel passes when its alpha is at least the reference, which is clamped to 0..255.
        device.SetRenderState(RS::AlphaFunc, gfx::Cmp::GreaterEqual);
        device.SetRenderState(RS::AlphaRef, static_cast<uint32_t>(std::clamp(blend.reference, 0, 255)));
    }
}

void SetupFirstPass(gfx::Device& device, const MaterialContext& context) {
    const uint32_t flags = context.shader->flags;
    device.SetRenderState(RS::CullMode, (flags & kShaderCullingOff) ? gfx::Cull::None : gfx::Cull::Ccw);
    device.SetRenderState(RS::FogEnable, (flags & kShaderFog) ? 1u : 0u);
    device.SetRenderState(RS::ZEnable, (flags & kShaderDepthTestOff) ? gfx::ZBufferType::False : gfx::ZBufferType::True);
    device.SetRenderState(RS::ZWriteEnable, (flags & kShaderDepthWriteOff) ? 0u : 1u);
    // With lighting off, the specular switch is not written and keeps its previous value.
    if (flags & kShaderLightingOff) {
        device.SetRenderState(RS::Lighting, 0u);
    } else {
        device.SetRenderState(RS::Lighting, 1u);
        device.SetRenderState(RS::SpecularEnable, (flags & kShaderSpecular) ? 1u : 0u);
    }
    device.SetMaterial(*context.deviceMaterial);
    device.SetRenderState(RS::ShadeMode, context.material->flat ? gfx::ShadeMode::Flat : gfx::ShadeMode::Gouraud);
    device.SetRenderState(RS::NormalizeNormals, 1u);
}

}  // namespace

int MaterialPassCount(const ModelMaterial* material, const ModelShader* shader) {
    // Multipass needs the flag and at least two layers, and then gives one pass per layer up to
    // kStages. Three layers with the flag give three passes if kStages allows; one layer always
    // gives one pass.
    if (!material || !shader || !(shader->flags & kShaderMultipass) || material->layers.size() < 2) return 1;
    return static_cast<int>(std::min(material->layers.size(), static_cast<size_t>(kStages)));
}

void SetupMaterial(gfx::Device& device, const MaterialContext& context, int pass) {
    if (pass == 0) {
        // Vertex colour 1 feeds all four lighting colours when the mesh has colours and they are
        // not switched off. Otherwise all four come from the device material.
        const gfx::MaterialSource source = context.meshHasColors && !context.vertexColorsOff
                                               ? gfx::MaterialSource::Color1
                                               : gfx::MaterialSource::Material;
        for (RS state : {RS::DiffuseMaterialSource, RS::AmbientMaterialSource, RS::SpecularMaterialSource,
                         RS::EmissiveMaterialSource}) {
            device.SetRenderState(state, source);
        }
    }
    // The fallback comes after the colour sources are set. It leaves the blend, cull, depth and
    // lighting states as earlier draws left them.
    if (!context.material || !context.shader || !context.deviceMaterial) {
        device.SetMaterial(kWhiteMaterial);
        device.SetRenderState(RS::ShadeMode, gfx::ShadeMode::Gouraud);
        DisableStage(device, 0);
        return;
    }
    SetupTextureStages(device, context, pass);
    // The pass is clamped, so any pass value reads one of the record's blend stages.
    SetupBlendStage(device, context.shader->blendStages[std::clamp(pass, 0, kStages - 1)]);
    if (pass == 0) SetupFirstPass(device, context);
}

gfx::TextureOp DeviceTextureOp(StageOp op) {
    switch (op) {
        case StageOp::Disable: return gfx::TextureOp::Disable;
        // SetupStage puts the texture in argument 1 and the diffuse or previous colour in argument
        // 2, so Texture selects argument 1 and Current selects argument 2.
        case StageOp::Texture: return gfx::TextureOp::SelectArg1;
        case StageOp::Current: return gfx::TextureOp::SelectArg2;
        case StageOp::Modulate: return gfx::TextureOp::Modulate;
        case StageOp::Modulate2x: return gfx::TextureOp::Modulate2x;
        case StageOp::Add: return gfx::TextureOp::Add;
        case StageOp::Sub: return gfx::TextureOp::Subtract;
        case StageOp::Bump: return gfx::TextureOp::BumpEnvMap;
        case StageOp::Dot3: return gfx::TextureOp::DotProduct3;
    }
    // A value outside the enumerators disables the stage.
    return gfx::TextureOp::Disable;
}

gfx::Blend DeviceBlendFactor(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Cleared: return gfx::Blend::Zero;
        case BlendFactor::Constant: return gfx::Blend::BlendFactor;
        case BlendFactor::InvConstant: return gfx::Blend::InvBlendFactor;
        // Apart from these three, a factor's numeric value is passed to the device unchanged.
        default: return static_cast<gfx::Blend>(static_cast<uint32_t>(factor));
    }
}

}  // namespace render
