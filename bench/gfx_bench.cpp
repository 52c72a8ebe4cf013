// Frame cost of the OpenGL device, headless (Mesa llvmpipe) at the game's 1024x768: a
// full-screen textured background, lit and textured models of a few thousand triangles, a
// screenful of sprite quads, and the per-draw cost of many small draws with state changes.
// Each frame waits for the GPU (glFinish) so that the time is the real frame time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/gfx/Sprite.h"
#include "platform/math/Matrix.h"

namespace {

using namespace gfx;
using RS = RenderState;

// Eight floats per vertex (position, normal, texture coordinates), in the order of the Xyz, Normal
// and Tex1 flags that DrawModels declares, with sizeof(LitVertex) passed as the stream stride.
struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
// Vertex for screen quads, declared with the Xyz, Diffuse and Tex1 flags by DrawBackground and
// BM_SmallDraws, which pass sizeof(ScreenVertex) as the stride.
struct ScreenVertex {
    float x, y, z;
    Color color;
    float u, v;
};

// Builds a one-level image of 4 bytes per pixel: the first byte is the pixel number times 7 and
// the second the row number, both cut to 8 bits, and the last two are fixed; for width 256, pixel
// 300 gets 2100 mod 256 = 52 and row 1.
image::Image Pattern(int width, int height) {
    image::Image picture;
    picture.width = width;
    picture.height = height;
    // The size is multiplied in size_t, so width * height * 4 is not computed in int.
    image::MipLevel level{width, height, platform::Bytes(static_cast<size_t>(width) * height * 4)};
    for (size_t i = 0; i < level.data.size(); i += 4) {
        const size_t pixel = i / 4;
        level.data[i] = static_cast<uint8_t>(pixel * 7);
        level.data[i + 1] = static_cast<uint8_t>(pixel / static_cast<size_t>(width));
        level.data[i + 2] = 0x80;
        level.data[i + 3] = 0xFF;
    }
    picture.levels.push_back(std::move(level));
    return picture;
}

// A textured sphere in static vertex and index buffers, as the game's models are.
struct Model {
    std::unique_ptr<VertexBuffer> vertices;
    std::unique_ptr<IndexBuffer> indices;
    // Both counts are passed as they stand to DrawIndexedPrimitive in DrawModels.
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
};

// Lays out (stacks + 1) * (slices + 1) vertices on the unit sphere, so each normal equals its
// position; the last slice repeats the first with u = 1 so the texture meets at the seam. For 64
// by 48 that is 49 * 65 = 3185 vertices and 48 * 64 * 2 = 6144 triangles, well within the 16-bit
// index range.
Model MakeSphereModel(Device& device, int slices, int stacks) {
    std::vector<LitVertex> vertices;
    std::vector<uint16_t> indices;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(stack) / static_cast<float>(stacks);
        for (int slice = 0; slice <= slices; ++slice) {
            const float theta = 2 * std::numbers::pi_v<float> * static_cast<float>(slice) / static_cast<float>(slices);
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
            vertices.push_back({x, y, z, x, y, z, static_cast<float>(slice) / static_cast<float>(slices),
                                static_cast<float>(stack) / static_cast<float>(stacks)});
        }
    }
    // Each cell between row stack and the row below becomes two triangles; b is the vertex under
    // a, one row of slices + 1 vertices later.
    for (int stack = 0; stack < stacks; ++stack) {
        for (int slice = 0; slice < slices; ++slice) {
            const auto a = static_cast<uint16_t>(stack * (slices + 1) + slice);
            const auto b = static_cast<uint16_t>(a + slices + 1);
            indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(a + 1),
                                           static_cast<uint16_t>(b + 1), b});
        }
    }
    Model model;
    model.vertexCount = static_cast<uint32_t>(vertices.size());
    model.triangleCount = static_cast<uint32_t>(indices.size() / 3);
    model.vertices = device.CreateVertexBuffer(static_cast<uint32_t>(vertices.size() * sizeof(LitVertex)));
    // Sizes are in bytes: two per 16-bit index.
    model.indices = device.CreateIndexBuffer(static_cast<uint32_t>(indices.size() * 2), IndexFormat::Index16);
    model.vertices->Write(0, std::span(reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(LitVertex)));
    model.indices->Write(0, std::span(reinterpret_cast<const uint8_t*>(indices.data()), indices.size() * 2));
    return model;
}

// Owns the headless device, the two textures and the sphere for all benchmarks of this program.
// When the device cannot be made, the constructor returns early, Ready is false and no other
// method may be called.
class Scene {
public:
    Scene() {
        device_ = CreateHeadlessGlDevice();
        if (!device_) {
            return;
        }
        // The background has the screen's size and only one level; the skin uses the default
        // texture options.
        background_ = device_->CreateTextureFromImage(Pattern(1024, 768), {.fullMipChain = false});
        skin_ = device_->CreateTextureFromImage(Pattern(256, 256));
        model_ = MakeSphereModel(*device_, 64, 48);
    }
    bool Ready() const { return device_ != nullptr; }
    Device& device() { return *device_; }
    uint32_t Triangles() const { return model_.triangleCount; }

    // With an identity view and OrthoLH of the screen size, the corners at ±512, ±384 span the
    // viewport. Lighting is off, so the quad shows its vertex colour and texture. Depth testing is
    // off while it draws and is turned back on at the end, so models drawn after it still use the
    // depth buffer.
    void DrawBackground() {
        Device& d = *device_;
        d.SetTransform(TransformState::World, math::Identity());
        d.SetTransform(TransformState::View, math::Identity());
        d.SetTransform(TransformState::Projection, math::OrthoLH(1024, 768, 0, 1));
        d.SetRenderState(RS::Lighting, 0u);
        d.SetRenderState(RS::ZEnable, 0u);
        d.SetTexture(0, background_.get());
        const ScreenVertex quad[] = {{-512, 384, 1, 0xFFFFFFFF, 0, 0},
                                     {512, 384, 1, 0xFFFFFFFF, 1, 0},
                                     {512, -384, 1, 0xFFFFFFFF, 1, 1},
                                     {-512, -384, 1, 0xFFFFFFFF, 0, 1}};
        d.SetFVF(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1);
        // Two triangles from the four corners, given in order around the rectangle.
        d.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
        d.SetRenderState(RS::ZEnable, 1u);
    }

    // Places count spheres evenly from x = -1.5 to 1.5; max(1, count - 1) keeps one sphere from
    // dividing by zero (it sits at -1.5), two go to -1.5 and 1.5, and zero draws nothing but still
    // sets the lights and states.
    void DrawModels(int count) {
        Device& d = *device_;
        d.SetTransform(TransformState::View, math::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
        d.SetTransform(TransformState::Projection,
                       math::PerspectiveFovLH(std::numbers::pi_v<float> / 4, 4.0f / 3.0f, 1.0f, 100.0f));
        d.SetRenderState(RS::Lighting, 1u);
        d.SetRenderState(RS::NormalizeNormals, 1u);
        d.SetRenderState(RS::SpecularEnable, 1u);
        Material material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        material.specular = {0.5f, 0.5f, 0.5f, 1};
        material.power = 16;
        d.SetMaterial(material);
        Light sun;
        sun.direction = {0.3f, -0.6f, 1};
        d.SetLight(0, sun);
        d.LightEnable(0, true);
        // A second, point light joins the directional one, so each vertex is lit by both.
        Light lamp;
        lamp.type = LightType::Point;
        lamp.position = {1, 1, -2};
        lamp.range = 20;
        lamp.attenuation1 = 0.3f;
        d.SetLight(1, lamp);
        d.LightEnable(1, true);
        d.SetTexture(0, skin_.get());
        d.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
        d.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
        d.SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Linear);
        d.SetFVF(Fvf::Xyz | Fvf::Normal | Fvf::Tex1);
        d.SetStreamSource(0, model_.vertices.get(), 0, sizeof(LitVertex));
        d.SetIndices(model_.indices.get());
        for (int i = 0; i < count; ++i) {
            const float x = -1.5f + 3.0f * static_cast<float>(i) / static_cast<float>(std::max(1, count - 1));
            d.SetTransform(TransformState::World, math::Scaling(0.8f, 0.8f, 0.8f) * math::Translation(x, 0, 0));
            d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, model_.vertexCount, 0, model_.triangleCount);
        }
    }

    // glFinish blocks until every queued GL command has completed, so each timed iteration
    // includes the rendering itself, not just its submission.
    void Finish() {
        device_->Present(1024, 768);
        std::lock_guard lock(device_->Mutex());
        glFinish();
    }

private:
    std::unique_ptr<Device> device_;
    std::unique_ptr<Texture> background_;
    std::unique_ptr<Texture> skin_;
    Model model_;
};

// The scene, or null (and the benchmark skipped) without headless OpenGL.
Scene* ReadyScene(benchmark::State& state) {
    // A static scene: it is built on the first call by any benchmark and then shared; each
    // benchmark is skipped when it has no device.
    static Scene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no headless OpenGL");
        return nullptr;
    }
    return &scene;
}

// Frames of `body`, each cleared, presented and waited for.
template <class Body>
void RunFrames(benchmark::State& state, Scene& scene, Body body) {
    // Each iteration is one frame: clear colour and depth (depth to 1.0), run the body between
    // BeginScene and EndScene, then present and wait in Finish.
    Device& d = scene.device();
    for (auto _ : state) {
        std::lock_guard lock(d.Mutex());
        d.BeginScene();
        d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
        body(d);
        d.EndScene();
        scene.Finish();
    }
}

// Full-screen background, then spheres of about 6 000 lit, textured triangles each.
void BM_Frame(benchmark::State& state) {
    Scene* scene = ReadyScene(state);
    if (scene == nullptr) {
        return;
    }
    // The model count comes from the benchmark's argument: 0, 1 or 2.
    const int models = static_cast<int>(state.range(0));
    RunFrames(state, *scene, [&](Device&) {
        scene->DrawBackground();
        scene->DrawModels(models);
    });
    // Two triangles for the background plus 6144 per sphere; two spheres give 12290.
    state.counters["triangles"] = static_cast<double>(models * static_cast<int>(scene->Triangles()) + 2);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The fixed part of every frame: clearing the back buffer and presenting it.
void BM_ClearAndPresent(benchmark::State& state) {
    if (Scene* scene = ReadyScene(state)) {
        RunFrames(state, *scene, [](Device&) {});
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

// 2000 sprite quads from 20 textures (text and dialog pieces), batched.
void BM_Sprites(benchmark::State& state) {
    Scene* scene = ReadyScene(state);
    if (scene == nullptr) {
        return;
    }
    // The textures are made before timing starts, so frames measure only the drawing.
    std::vector<std::unique_ptr<Texture>> textures;
    for (int i = 0; i < 20; ++i) {
        textures.push_back(scene->device().CreateTextureFromImage(Pattern(64, 64)));
    }
    Sprite sprite(scene->device());
    RunFrames(state, *scene, [&](Device&) {
        sprite.Begin();
        for (int i = 0; i < 2000; ++i) {
            // Source rectangles 8 wide and 12 high step over an 8 by 8 grid; sprites are placed
            // 100 to a row at 10-unit steps, rows 14 apart, and i / 100 switches to the next
            // texture every 100 sprites, 20 textures in all.
            const Rect glyph{(i % 8) * 8, (i / 8 % 8) * 8, (i % 8) * 8 + 8, (i / 8 % 8) * 8 + 12};
            const math::Vec3 at{static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 14.0f, 0};
            sprite.Draw(textures[static_cast<size_t>(i / 100)].get(), &glyph, nullptr, &at, 0xFFFFFFFF);
        }
        sprite.End();
    });
}
BENCHMARK(BM_Sprites)->Unit(benchmark::kMillisecond);

// The cost of a draw: 500 small draws, each after a few state changes.
void BM_SmallDraws(benchmark::State& state) {
    Scene* scene = ReadyScene(state);
    if (scene == nullptr) {
        return;
    }
    RunFrames(state, *scene, [](Device& d) {
        d.SetRenderState(RS::Lighting, 0u);
        d.SetFVF(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1);
        for (int i = 0; i < 500; ++i) {
            // Blending alternates on every draw and the colour operation changes every third draw,
            // so consecutive draws never share the same state; the quads step 20 units across x
            // from -500 to 480.
            d.SetRenderState(RS::AlphaBlendEnable, static_cast<uint32_t>(i % 2));
            d.SetTextureStageState(0, StageState::ColorOp, i % 3 == 0 ? TextureOp::Modulate : TextureOp::SelectArg1);
            const float x = static_cast<float>(i % 50) * 20.0f - 500.0f;
            const ScreenVertex quad[] = {{x, 0, 0.5f, 0xFFFFFFFF, 0, 0},
                                         {x + 10, 0, 0.5f, 0xFFFFFFFF, 1, 0},
                                         {x + 10, -10, 0.5f, 0xFFFFFFFF, 1, 1},
                                         {x, -10, 0.5f, 0xFFFFFFFF, 0, 1}};
            d.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
        }
    });
    // Items are draws, so the reported rate is draws per second.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_SmallDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
