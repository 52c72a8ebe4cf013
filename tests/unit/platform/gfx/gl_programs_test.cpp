// Every operation, argument, coordinate generation, fog, light type and alpha test the
// emulated pipeline can be asked for makes a program that compiles and links; the goldens
// only look at some of them.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "GfxTestSupport.h"
#include "platform/gfx/gl/GlPrograms.h"
#include "platform/sys/Log.h"

namespace gfx::gl {
namespace {

// This is the base key every variant starts from: one stage that modulates the texture by the
// diffuse, takes alpha from the texture, and reads 2D coordinates.
ShaderKey TexturedKey() {
    ShaderKey key;
    key.hasColor0 = 1;
    key.stageCount = 1;
    StageKey& stage = key.stages[0];
    stage.colorOp = static_cast<uint8_t>(TextureOp::Modulate);
    stage.colorArg1 = TextureArg::Texture;
    stage.colorArg2 = TextureArg::Diffuse;
    stage.alphaOp = static_cast<uint8_t>(TextureOp::SelectArg1);
    stage.alphaArg1 = TextureArg::Texture;
    stage.samples = 1;
    stage.hasTexture = 1;
    stage.texCoordDims = 2;
    return key;
}

// Each entry pairs a readable name, used in failure messages, with a key that differs from
// TexturedKey only in the fields its lambda sets.
std::vector<std::pair<std::string, ShaderKey>> AllVariants() {
    std::vector<std::pair<std::string, ShaderKey>> keys;
    auto add = [&](const std::string& name, const std::function<void(ShaderKey&)>& change) {
        ShaderKey key = TexturedKey();
        change(key);
        keys.emplace_back(name, key);
    };
    // The loop walks every op value from SelectArg1 to Lerp inclusive. Arg0 is given a source so
    // that ops using a third argument have one: Specular for colour and Temp for alpha.
    for (uint8_t op = static_cast<uint8_t>(TextureOp::SelectArg1); op <= static_cast<uint8_t>(TextureOp::Lerp); ++op) {
        add("colour op " + std::to_string(op), [op](ShaderKey& k) {
            k.stages[0].colorOp = op;
            k.stages[0].colorArg0 = TextureArg::Specular;
        });
        add("alpha op " + std::to_string(op), [op](ShaderKey& k) {
            k.stages[0].alphaOp = op;
            k.stages[0].alphaArg0 = TextureArg::Temp;
        });
    }
    // This crosses every source up to Constant with each modifier value ORed into the high bits: 0
    // plus 0x10, 0x20 and 0x30. resultToTemp is set only in the variants whose source is Temp.
    for (uint8_t source = 0; source <= TextureArg::Constant; ++source) {
        for (uint8_t modifier : {0, 0x10, 0x20, 0x30}) {
            add("argument " + std::to_string(source | modifier), [=](ShaderKey& k) {
                k.stages[0].colorArg2 = static_cast<uint8_t>(source | modifier);
                k.stages[0].alphaArg1 = static_cast<uint8_t>(source | modifier);
                k.stages[0].resultToTemp = source == TextureArg::Temp;
            });
        }
    }
    // This crosses every texgen mode up to SphereMap with transform counts 0..4. Projection is on
    // from count 2 upward. Normal normalisation alternates with the mode's parity, so both
    // settings appear.
    for (uint8_t gen = 0; gen <= static_cast<uint8_t>(TexGen::SphereMap); ++gen) {
        for (uint8_t count = 0; count <= 4; ++count) {
            add("texgen " + std::to_string(gen) + " count " + std::to_string(count), [=](ShaderKey& k) {
                k.hasNormal = 1;
                k.normalizeNormals = gen % 2;
                k.stages[0].texGen = gen;
                k.stages[0].transformCount = count;
                k.stages[0].projected = count >= 2;
                k.stages[0].texCoordDims = count;
            });
        }
    }
    // This crosses every fog source with every fog mode. fogOnDepth alternates with the mode's
    // parity, range fog is used only for mode 1, and the second colour is always present.
    for (uint8_t source = 0; source <= static_cast<uint8_t>(FogSource::SpecularAlpha); ++source) {
        for (uint8_t mode = 0; mode <= static_cast<uint8_t>(FogMode::Linear); ++mode) {
            add("fog " + std::to_string(source) + "/" + std::to_string(mode), [=](ShaderKey& k) {
                k.fogSource = source;
                k.fogMode = mode;
                k.fogOnDepth = mode % 2;
                k.rangeFog = mode == 1;
                k.hasColor1 = 1;
            });
        }
    }
    // Types 1..3 each fill all kMaxActiveLights slots with the same type. Specular is off only for
    // type 2, and the local viewer is on only for type 1.
    for (uint8_t type = 1; type <= 3; ++type) {
        add("light type " + std::to_string(type), [=](ShaderKey& k) {
            k.lighting = 1;
            k.hasNormal = 1;
            k.specular = type != 2;
            k.localViewer = type == 1;
            k.diffuseSource = static_cast<uint8_t>(ColorSource::Diffuse);
            k.emissiveSource = static_cast<uint8_t>(ColorSource::Specular);
            k.lightCount = kMaxActiveLights;
            std::fill(std::begin(k.lightTypes), std::end(k.lightTypes), type);
        });
    }
    for (uint8_t func = 1; func <= 8; ++func) {
        add("alpha test " + std::to_string(func), [=](ShaderKey& k) { k.alphaFunc = func; });
    }
    add("pretransformed", [](ShaderKey& k) { k.pretransformed = 1; k.hasColor1 = 1; k.specular = 1; });
    add("flat, points", [](ShaderKey& k) { k.flat = 1; k.pointScale = 1; k.pointSprite = 1; k.hasPointSize = 1; });
    add("clip planes", [](ShaderKey& k) { k.clipPlanes = 0x3F; });
    // Stages after the first copy stage 0 but read their own coordinate set, and only odd stages
    // have a texture bound.
    add("eight stages", [](ShaderKey& k) {
        k.stageCount = kMaxTextureStages;
        for (uint32_t i = 1; i < kMaxTextureStages; ++i) {
            k.stages[i] = k.stages[0];
            k.stages[i].texCoordSet = static_cast<uint8_t>(i);
            k.stages[i].hasTexture = i % 2;
        }
    });
    // Stage 0 is reset as well as the count being set to zero, so no stage data from the base key
    // remains.
    add("no stages", [](ShaderKey& k) { k.stageCount = 0; k.stages[0] = StageKey(); });
    return keys;
}

TEST(GlPrograms, EveryVariantCompiles) {
    auto device = test::MakeGlDevice();
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    // The capture collects the log lines written while programs compile, so the final check can
    // search them.
    platform::LogCapture log;
    // The device's mutex is held for the whole test, across every cache call.
    std::lock_guard lock(device->Mutex());
    ProgramCache cache;
    const auto variants = AllVariants();
    for (const auto& [name, key] : variants) {
        EXPECT_NE(cache.Get(key), nullptr) << name;
    }
    // Variants whose keys repeat an earlier one are already reused in the first pass, so made can
    // be smaller than the number of variants.
    const size_t made = cache.Size();
    for (const auto& [name, key] : variants) {
        cache.Get(key);
    }
    EXPECT_EQ(cache.Size(), made) << "a key seen before reuses its program";
    // The check fails if any captured log line contains "does not".
    EXPECT_FALSE(log.Contains("does not")) << "a shader failed to compile or link";
}

}  // namespace
}  // namespace gfx::gl
