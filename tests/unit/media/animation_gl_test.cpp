// 2D animations on the OpenGL device: a screen frame covers exactly its pixels, texel for
// texel, and scene frames cover theirs at their anchors' depths, the nearer hiding the farther.
#include <gtest/gtest.h>

#include "AnimationTesting.h"
#include "platform/gfx/HeadlessContext.h"

namespace {

using namespace anim_test;

// Left half one colour, right half another.
platform::Bytes TwoColourPicture(int width, int height, uint32_t left, uint32_t right) {
    std::vector<uint8_t> pixels = Pixels(width, height, left);
    const std::vector<uint8_t> rightHalf = Pixels(width, height, right);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            std::copy_n(rightHalf.begin() + static_cast<std::ptrdiff_t>(at), 4, pixels.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return image::EncodeTga(pixels, width, height, false);
}

class AnimationGlTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        gl_ = gfx::CreateHeadlessGlDevice();
        if (gl_) g_pDevice = gl_.get();
    }
    void TearDown() override {
        // The cached textures and quads belong to the GL device: they go before it does.
        ResetGameState();
        g_pDevice = &Device();
        gl_.reset();
        AnimationTest::TearDown();
    }
    // The frame drawn by `draw` over black, RGBA8 top row first.
    image::Image Frame(const std::function<void()>& draw) {
        std::lock_guard lock(gl_->Mutex());
        EXPECT_TRUE(gl_->BeginScene());
        gl_->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
        draw();
        gl_->EndScene();
        return *gl_->ReadBackBuffer();
    }
    static uint32_t PixelAt(const image::Image& picture, int x, int y) {
        const uint8_t* p = &picture.levels[0].data[(static_cast<size_t>(y) * picture.width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::unique_ptr<gfx::Device> gl_;
};

TEST_F(AnimationGlTest, AScreenFrameCoversExactlyItsPixelsTexelForTexel) {
    if (!gl_) GTEST_SKIP() << "no OpenGL 3.3 here";
    Write("2DOBJ/halves.tga", TwoColourPicture(64, 32, 0xFF0000FF, 0x0000FFFF));
    WriteAni("Screen.ani", FileOf({AnimationOf({"halves.tga"}, Animation2D::kPlayOnce, 100, 100, -50, 64, 32)}));
    AnimationSet* set = GetAnimationSet("Screen.ani");
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const image::Image picture = Frame([&] {
        render::g_Camera2D.Apply(*gl_);
        ScreenLayerScope screenLayer;
        UpdateAndDrawAnimation(set->animations[0], *gl_);
    });
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {100, 50, 0xFF0000}, {131, 81, 0xFF0000}, {132, 50, 0x0000FF}, {163, 81, 0x0000FF},
        {99, 50, 0},         {164, 50, 0},        {100, 49, 0},        {163, 82, 0},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(PixelAt(picture, probe.x, probe.y), probe.rgb) << probe.x << ", " << probe.y;
    }
}

TEST_F(AnimationGlTest, SceneFramesCoverTheirPixelsAndTheNearerHidesTheFarther) {
    if (!gl_) GTEST_SKIP() << "no OpenGL 3.3 here";
    Write("2DOBJ/red.tga", TgaPicture(8, 8, 0xFF0000FF));
    Write("2DOBJ/green.tga", TgaPicture(8, 8, 0x00FF00FF));
    // Near: green over pixels x 300..399, y 200..259. Far: red over x 350..449, y 230..289.
    Animation2D near = AnimationOf({"green.tga"}, Animation2D::kPlayOnce, 100, 300, -200, 100, 60);
    near.frames[0].anchor = {0, 40, 50};
    Animation2D far = AnimationOf({"red.tga"}, Animation2D::kPlayOnce, 100, 350, -230, 100, 60);
    far.frames[0].anchor = {0, 40, 400};
    WriteAni("Scene.ani", FileOf({near, far}));
    render::Camera3D camera;
    camera.eye = {40, 160, -300};
    camera.lookAt = {0, 40, 0};
    AnimationSet* set = GetAnimationSetInView("Scene.ani", camera);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const image::Image picture = Frame([&] {
        camera.Apply(*gl_);
        for (Animation2D& animation : set->animations) UpdateAndDrawAnimation(animation, *gl_);
    });
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {300, 200, 0x00FF00}, {399, 259, 0x00FF00}, {360, 240, 0x00FF00},  // near, also where they overlap
        {449, 289, 0xFF0000}, {400, 230, 0xFF0000}, {350, 260, 0xFF0000},  // far, where the near one is not
        {299, 200, 0},        {300, 199, 0},        {450, 289, 0},        {449, 290, 0},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(PixelAt(picture, probe.x, probe.y), probe.rgb) << probe.x << ", " << probe.y;
    }
}

}  // namespace
