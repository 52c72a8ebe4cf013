// The runtime model's costs on the demo's characters: loading and creating the brother from
// his folder, software skinning in vertices per second (his body as made, and a worst case
// where every vertex has four bones), and one frame of five walking characters (clocks, pose,
// skinning and the draw calls, on the recording device).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

#include "app/state/GameState.h"
#include "models/Models.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "render/D3DModel.h"
#include "render/Skinning.h"
#include "render/TextureCache.h"

namespace {

namespace fs = std::filesystem;
using render::D3DMODEL;

// The demo's characters written once into a temporary data folder, g_DataDir from then on.
class DemoFolder {
public:
    // The folder name carries the process id under the system's temporary directory. The three
    // characters are written first, directory listings remembered so far are forgotten, and only
    // then does g_DataDir point here.
    DemoFolder() : path_(fs::temp_directory_path() / ("quillmoor_render_bench_" + std::to_string(::getpid()))) {
        platform::SetStderrLevel(platform::LogLevel::Warning);
        demo::DemoOutput out(path_);
        for (const char* role : {"Rowan", "Tobin", "Warden"}) demo::WriteCharacter(out, role);
        platform::ForgetAllDirectoryListings();
        g_DataDir = path_;
    }
    // The error_code overload of remove_all reports failure there instead of throwing, and the
    // failure is ignored.
    ~DemoFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    fs::path path_;
};

// A function-local static, so the folder is written once on the first call and removed when the
// program exits.
void UseDemoFolder() { static DemoFolder folder; }

// Null when loading or creating on the device fails; otherwise the model is marked to be drawn.
std::unique_ptr<D3DMODEL> OpenCharacter(const std::string& role, gfx::Device& device) {
    auto model = std::make_unique<D3DMODEL>();
    model->SetPath(demo::RoleModelName(role));
    if (!model->Load() || !model->Create(device)) return nullptr;
    model->displayFlags = render::kDisplayDrawn;
    return model;
}

// Each iteration loads, creates and releases a whole model on a null device, so no GPU time is
// included.
void BM_LoadAndCreateBrother(benchmark::State& state) {
    UseDemoFolder();
    auto device = gfx::CreateNullDevice();
    for (auto _ : state) {
        D3DMODEL model;
        model.SetPath(demo::RoleModelName("Rowan"));
        if (!model.Load() || !model.Create(*device)) {
            state.SkipWithError("cannot open the brother");
            return;
        }
        benchmark::DoNotOptimize(model.Data().meshes.size());
        model.Release();
        // The next brother decodes his texture again, as a first load does.
        render::ClearTextureCache();
    }
}
BENCHMARK(BM_LoadAndCreateBrother)->Unit(benchmark::kMillisecond);

// A skinned mesh, its weights and a posed palette.
struct SkinCase {
    render::ModelMesh mesh;
    render::SkinWeights weights;
    render::Palette palette;
    render::Palette inverse;
};

// Nine updates of 1/30 s put the brother 0.3 s into his walk. The first mesh is copied out, so it
// outlives the model, and both palettes start as identity before UpdateBonePalette fills them from
// the pose. When the brother cannot be opened, the case stays empty and RunSkinning skips it.
SkinCase BrotherMidWalk() {
    UseDemoFolder();
    auto device = gfx::CreateNullDevice();
    auto model = OpenCharacter("Rowan", *device);
    SkinCase skin;
    if (!model) return skin;
    model->SetMotion("Walk", true, true, false);
    for (int frame = 0; frame < 9; ++frame) model->Update(1.0f / 30.0f);
    skin.mesh = model->Data().meshes[0];
    skin.palette.fill(math::Identity());
    skin.inverse.fill(math::Identity());
    render::UpdateBonePalette(skin.mesh, model->Data().pose, skin.palette, skin.inverse);
    std::string problem;
    // The problem text from CollectSkinWeights is not checked.
    skin.weights = render::CollectSkinWeights(skin.mesh, static_cast<int>(skin.mesh.positions.size()), problem);
    // Clearing the cache keeps the brother's decoded texture from carrying over into later
    // benchmarks.
    render::ClearTextureCache();
    return skin;
}

// Bones 1 to 30 get a fixed-seed rotation times a translation, which always has an inverse, so
// dereferencing Inverse finds a value; bone 0 stays identity and is never used, since every index
// is 1 + random % 30. Every vertex has four weights of 0.25, summing to 1.
SkinCase FourBonesEverywhere(int vertices) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    SkinCase skin;
    skin.palette.fill(math::Identity());
    skin.inverse.fill(math::Identity());
    for (int bone = 1; bone <= 30; ++bone) {
        skin.palette[bone] = math::RotationAxis({unit(random), 1, unit(random)}, unit(random)) *
                             math::Translation(unit(random), unit(random), unit(random));
        skin.inverse[bone] = *math::Inverse(skin.palette[bone]);
    }
    // The counts per vertex are set before the flat index and weight arrays are filled four
    // entries at a time.
    render::SetBoneIndicesPerVertex(skin.mesh, 4);
    render::SetWeightsPerVertex(skin.mesh, 4);
    for (int v = 0; v < vertices; ++v) {
        skin.mesh.positions.push_back({unit(random), unit(random), unit(random)});
        skin.mesh.normals.push_back(math::Normalize(math::Vec3{unit(random), unit(random), 1}));
        for (int j = 0; j < 4; ++j) {
            skin.mesh.boneIndices.push_back(1 + static_cast<int>(random() % 30));
            skin.mesh.weights.push_back(0.25f);
        }
    }
    std::string problem;
    skin.weights = render::CollectSkinWeights(skin.mesh, vertices, problem);
    return skin;
}

// The output buffers are allocated once, outside the timed loop, and ClobberMemory keeps the
// skinned writes from being optimized away. Items are vertices, so the rate is vertices per
// second; "bones per vertex" is weight entries divided by vertices.
void RunSkinning(benchmark::State& state, const SkinCase& skin) {
    const size_t count = skin.mesh.positions.size();
    if (count == 0) {
        state.SkipWithError("no mesh");
        return;
    }
    std::vector<math::Vec3> positions(count), normals(count);
    for (auto _ : state) {
        render::SkinVertices(skin.weights, skin.palette, skin.inverse, skin.mesh.positions, skin.mesh.normals,
                             positions.data(), normals.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    state.counters["vertices"] = static_cast<double>(count);
    state.counters["bones per vertex"] =
        static_cast<double>(skin.weights.weight.size()) / static_cast<double>(count);
}

void BM_SkinBrother(benchmark::State& state) {
    // Static, so the case is built once, before the first timed run, and reused by every
    // repetition.
    static const SkinCase skin = BrotherMidWalk();
    RunSkinning(state, skin);
}
BENCHMARK(BM_SkinBrother);

void BM_SkinFourBonesEverywhere(benchmark::State& state) {
    static const SkinCase skin = FourBonesEverywhere(20000);
    RunSkinning(state, skin);
}
BENCHMARK(BM_SkinFourBonesEverywhere);

// Five characters, two roles appearing twice, are opened before timing. BeginScene is called once
// for the whole run, and each iteration advances every clock by 1/30 s and draws.
void BM_FrameOfFiveWalkingCharacters(benchmark::State& state) {
    UseDemoFolder();
    auto device = gfx::CreateNullDevice();
    std::vector<std::unique_ptr<D3DMODEL>> characters;
    for (const char* role : {"Rowan", "Tobin", "Warden", "Rowan", "Tobin"}) {
        characters.push_back(OpenCharacter(role, *device));
        if (!characters.back()) {
            state.SkipWithError("cannot open the characters");
            return;
        }
        characters.back()->SetMotion("Walk", true, true, true);
    }
    gfx::NullBackend& calls = *gfx::NullBackendOf(*device);
    device->BeginScene();
    for (auto _ : state) {
        for (auto& character : characters) character->UpdateAndDraw(*device, 1.0f / 30.0f, false);
        // The recording backend's calls are dropped after each frame, so the recording does not
        // grow across iterations.
        calls.ForgetCalls();
    }
    // Items are characters, so the rate is characters per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(characters.size()));
    characters.clear();
    render::ClearTextureCache();
}
BENCHMARK(BM_FrameOfFiveWalkingCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
