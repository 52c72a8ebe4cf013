// Scenes of the demo game on a headless OpenGL device: a change to the other scene of the
// first act (no loading screen: the act's pictures and characters are already there), a
// change between the acts (the act's characters, pictures and lights loaded afresh, its other
// scenes preloaded), and one frame of the Gate with both brothers (background, characters
// with their stencil shadows, the lamp flame, the overlay), waited for until drawn. Frames
// report their median and 95th percentile.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scene/DrawScene.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/ImageCache.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "render/TextureCache.h"

namespace {

constexpr double kFrameSeconds = 0.02;

// The demo game loaded at the Gate on a headless device; null without headless OpenGL.
class DemoGame {
public:
    DemoGame() : clock_(kFrameSeconds) {
        platform::SetStderrLevel(platform::LogLevel::Error);
        device_ = gfx::CreateHeadlessGlDevice();
        if (!device_) return;
        g_DataDir = QM_DEMO_DATA;
        g_pDevice = device_.get();
        StartAtScene("Gate", "GateCam1", "Gate");
        GameLoadGameStep();
    }
    ~DemoGame() {
        ResetGameState();
        ReleaseAllAnimationSets();
        ReleaseImageCache();
        render::ClearTextureCache();
        g_pDevice = nullptr;
    }
    bool Ready() const { return device_ && g_pWorld; }
    gfx::Device& device() { return *device_; }

private:
    platform::ScopedManualClock clock_;
    std::unique_ptr<gfx::Device> device_;
};

DemoGame* ReadyGame(benchmark::State& state) {
    static DemoGame game;
    if (!game.Ready()) {
        state.SkipWithError("no headless OpenGL, or the demo data cannot be loaded");
        return nullptr;
    }
    return &game;
}

void ChangeScene(const std::string& scene, const std::string& camera, const std::string& startPoint) {
    RequestSceneChange(scene, camera, startPoint);
    GameChangeSceneStep();
}

// Changes back and forth between two scenes, one change an iteration.
void RunSceneChanges(benchmark::State& state, const char* away, const char* awayCamera, const char* awayStart) {
    if (!ReadyGame(state)) return;
    bool atGate = true;
    for (auto _ : state) {
        if (atGate) {
            ChangeScene(away, awayCamera, awayStart);
        } else {
            ChangeScene("Gate", "GateCam1", "FromHall");
        }
        atGate = !atGate;
        if (g_GameStage != Game_Play) state.SkipWithError("a scene change failed");
    }
    if (!atGate) ChangeScene("Gate", "GateCam1", "Gate");
}

void BM_SceneChangeWithinTheAct(benchmark::State& state) { RunSceneChanges(state, "Hall", "HallCam1", "FromGate"); }
BENCHMARK(BM_SceneChangeWithinTheAct)->Unit(benchmark::kMillisecond);

void BM_ActChange(benchmark::State& state) { RunSceneChanges(state, "Study", "StudyCam", "Entry"); }
BENCHMARK(BM_ActChange)->Unit(benchmark::kMillisecond)->Iterations(10);

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

void BM_GateFrame(benchmark::State& state) {
    DemoGame* game = ReadyGame(state);
    if (!game) return;
    gfx::Device& device = game->device();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::GameClock().BeginFrame();
        {
            std::lock_guard lock(device.Mutex());
            device.BeginScene();
            device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, 0, 1.0f, 0);
            DrawScene(*g_pWorld);
            device.EndScene();
        }
        device.Present(1024, 768);
        {
            std::lock_guard lock(device.Mutex());
            glFinish();
        }
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p95_ms"] = Percentile(frames, 0.95);
}
BENCHMARK(BM_GateFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
