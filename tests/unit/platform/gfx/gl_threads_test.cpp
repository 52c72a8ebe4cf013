// The device lock carries the GL context between threads: the loading thread draws while the
// main thread waits or loads, and the movie thread fills a dynamic texture without the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GfxTestSupport.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"

namespace gfx::test {
namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
};
constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse;

// A frame: clear to `background` and fill the rectangle with `color`.
void DrawFrame(Device& device, Color background, float left, float top, Color color) {
    std::lock_guard lock(device.Mutex());
    ASSERT_TRUE(device.BeginScene());
    device.Clear(ClearFlags::Target, background, 1.0f, 0);
    device.SetRenderState(RenderState::Lighting, 0u);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    const ScreenVertex quad[] = {{left, top, 0.5f, 1, color},
                                 {left + 32, top, 0.5f, 1, color},
                                 {left + 32, top + 32, 0.5f, 1, color},
                                 {left, top + 32, 0.5f, 1, color}};
    device.SetFVF(kScreenFvf);
    ASSERT_TRUE(device.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex)));
    ASSERT_TRUE(device.EndScene());
}

bool LoggedDeviceErrors(const platform::LogCapture& log) { return log.Contains("gfx:"); }

TEST(GlThreads, SecondThreadDrawsWhileTheMainThreadWaits) {
    platform::LogCapture log;
    auto device = MakeGlDevice();
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    DrawFrame(*device, 0xFFFF0000, 0, 0, 0xFFFFFFFF);
    std::optional<image::Image> seenByLoader;
    std::thread loader([&] {
        DrawFrame(*device, 0xFF00FF00, 10, 10, 0xFF0000FF);
        seenByLoader = device->ReadBackBuffer();
    });
    loader.join();
    ASSERT_TRUE(seenByLoader);
    EXPECT_TRUE(PixelNear(*seenByLoader, 20, 20, {0, 0, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(*seenByLoader, 100, 80, {0, 255, 0, 255}, 0));

    DrawFrame(*device, 0xFF202020, 60, 40, 0xFFFFFF00);
    const image::Image frame = *device->ReadBackBuffer();
    EXPECT_TRUE(PixelNear(frame, 70, 50, {255, 255, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 20, 20, {32, 32, 32, 255}, 0));
    EXPECT_FALSE(LoggedDeviceErrors(log));
}

// The loading thread draws frames in a loop while the main thread makes textures and draws
// too; both get through with every frame whole.
TEST(GlThreads, LoaderAndMainThreadTakeTurns) {
    platform::LogCapture log;
    auto device = MakeGlDevice();
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    std::atomic<bool> loading{true};
    std::atomic<int> loaderFrames{0};
    std::thread loader([&] {
        while (loading) {
            std::lock_guard lock(device->Mutex());
            DrawFrame(*device, 0xFF000080, 0, 0, 0xFF00FF00);
            const image::Image frame = *device->ReadBackBuffer();
            // Nobody else may draw inside this thread's frame.
            EXPECT_TRUE(PixelNear(frame, 10, 10, {0, 255, 0, 255}, 0));
            ++loaderFrames;
        }
    });
    std::vector<std::unique_ptr<Texture>> loaded;
    for (int i = 0; i < 40 || loaderFrames < 3; ++i) {
        loaded.push_back(device->CreateTextureFromImage(Checkerboard()));
        DrawFrame(*device, 0xFF800000, 64, 32, 0xFFFFFFFF);
    }
    loading = false;
    loader.join();
    EXPECT_EQ(device->LiveResources().textures, loaded.size());
    loaded.clear();
    EXPECT_EQ(device->LiveResources().Total(), 0u);
    EXPECT_FALSE(LoggedDeviceErrors(log));
}

// The movie thread writes frames into a dynamic texture without taking the device lock (the
// main thread holds it the whole time here); the next draw shows the newest frame.
TEST(GlThreads, DynamicTextureIsFilledWithoutTheDeviceLock) {
    auto device = MakeGlDevice();
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    auto movie = device->CreateTexture({16, 16, 1, Format::X8R8G8B8, TextureUsage::Dynamic});
    ASSERT_TRUE(movie);
    std::lock_guard lock(device->Mutex());
    for (const Color color : {0xFF102030u, 0xFFC08040u}) {
        std::thread decoder([&] {
            const LockedRect locked = movie->Lock(0, LockFlags::Discard);
            ASSERT_NE(locked.bits, nullptr);
            for (uint32_t y = 0; y < 16; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(locked.bits + y * locked.pitch);
                std::fill(row, row + 16, color & 0x00FFFFFFu);  // the X byte need not be set
            }
            EXPECT_TRUE(movie->Unlock(0));
        });
        decoder.join();
        ASSERT_TRUE(device->BeginScene());
        device->SetRenderState(RenderState::Lighting, 0u);
        device->SetTexture(0, movie.get());
        struct Vertex {
            float x, y, z, rhw, u, v;
        };
        const Vertex quad[] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0},
                               {127.5f, -0.5f, 0.5f, 1, 1, 0},
                               {127.5f, 95.5f, 0.5f, 1, 1, 1},
                               {-0.5f, 95.5f, 0.5f, 1, 0, 1}};
        device->SetFVF(Fvf::XyzRhw | Fvf::Tex1);
        ASSERT_TRUE(device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
        ASSERT_TRUE(device->EndScene());
        const image::Image frame = *device->ReadBackBuffer();
        EXPECT_TRUE(PixelNear(frame, 64, 48,
                              {static_cast<int>(ColorRed(color)), static_cast<int>(ColorGreen(color)),
                               static_cast<int>(ColorBlue(color)), 255},
                              0));
    }
}

}  // namespace
}  // namespace gfx::test
