#pragma once
// Turning a model material and its shader record into device states: colour sources, the
// texture stages of its layers, the blend stage of the pass, and (on the first pass) culling,
// fog, depth, lighting and the device material. A material with at least two layers and the
// multipass flag is drawn once per layer, each pass putting its layer on stage 0.
#include <cstdint>
#include <span>

#include "platform/gfx/Types.h"
#include "render/ModelData.h"
#include "render/TextureCache.h"

namespace gfx {
class Device;
}

namespace render {

struct MaterialContext {
    const ModelMaterial* material = nullptr;  // null: a plain white material
    const ModelShader* shader = nullptr;      // the material's shader record
    const gfx::Material* deviceMaterial = nullptr;
    std::span<TextureRef* const> textures;    // the model's references, by texture-list index
    bool meshHasColors = false;
    bool texturesOff = false;
    bool vertexColorsOff = false;
};

// How many times a run with this material is drawn.
int MaterialPassCount(const ModelMaterial* material, const ModelShader* shader);

// Sets the device up for pass `pass` (0 ... MaterialPassCount - 1) of the material.
void SetupMaterial(gfx::Device& device, const MaterialContext& context, int pass);

// The device's operation and blend factor of a shader record's codes.
gfx::TextureOp DeviceTextureOp(StageOp op);
gfx::Blend DeviceBlendFactor(BlendFactor factor);

}  // namespace render
