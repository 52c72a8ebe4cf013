// Text drawn by the OpenGL device without a display, compared with golden pictures.
#include <gtest/gtest.h>

#include <functional>

#include "support/GoldenImage.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/gfx/Sprite.h"
#include "platform/text/Font.h"
#include "platform/text/FontResolver.h"

namespace text {
namespace {

// Glyph edges may differ by a step in a channel; no pixel beyond that.
constexpr qmtest::GoldenTolerance kTolerance{4, 0};

constexpr gfx::Color kBackground = 0xFF304860;

std::unique_ptr<gfx::Device> MakeDevice(uint32_t width, uint32_t height) {
    gfx::HeadlessDeviceOptions options;
    options.settings = {width, height};
    options.windowWidth = width;
    options.windowHeight = height;
    return gfx::CreateHeadlessGlDevice(options);
}

// One frame: cleared to the background, `draw` between the sprite's Begin and End.
image::Image DrawFrame(gfx::Device& device, const std::function<void(gfx::Sprite&)>& draw) {
    gfx::Sprite sprite(device);
    EXPECT_TRUE(device.BeginScene());
    device.Clear(gfx::ClearFlags::Target, kBackground, 1.0f, 0);
    EXPECT_TRUE(sprite.Begin());
    draw(sprite);
    EXPECT_TRUE(sprite.End());
    EXPECT_TRUE(device.EndScene());
    std::optional<image::Image> picture = device.ReadBackBuffer();
    EXPECT_TRUE(picture);
    return picture ? std::move(*picture) : image::Image{};
}

struct Pixel {
    int r, g, b;
};

Pixel At(const image::Image& picture, int x, int y) {
    const uint8_t* p = &picture.levels[0].data[(size_t(y) * picture.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool IsBackground(Pixel p) {
    return std::abs(p.r - 0x30) <= 2 && std::abs(p.g - 0x48) <= 2 && std::abs(p.b - 0x60) <= 2;
}

// How many pixels of the region satisfy `test`.
int Count(const image::Image& picture, gfx::Rect region, const std::function<bool(Pixel)>& test) {
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) count += test(At(picture, x, y));
    return count;
}

TEST(TextGoldenTest, WrappedAlignedColouredTextWithShadow) {
    auto device = MakeDevice(320, 200);
    if (!device) GTEST_SKIP() << "no headless OpenGL here";
    Font dialog(*device, FontDesc{"Comic Sans MS", 18, 0, FW_NORMAL, false});
    Font debug(*device, FontDesc{"Arial", 15, 0, FW_BOLD, false});
    const gfx::Rect wrapped{10, 10, 150, 106};
    const gfx::Rect centred{170, 10, 310, 100};
    const gfx::Rect corner{170, 110, 310, 190};
    auto draw = [&](gfx::Sprite& sprite) {
        gfx::Rect r = wrapped;
        // More than fits: the last line is cut at the rectangle's bottom.
        dialog.DrawTextWithShadow(&sprite,
                                  "Rowan: The gate is locked, but the warden might know where the key is hidden. "
                                  "Ask him twice.",
                                  &r, DT_LEFT | DT_TOP | DT_WORDBREAK, 0xFFFFFFFF);
        r = centred;
        dialog.DrawTextWithShadow(&sprite, "centred\nin the middle", &r, DT_CENTER | DT_VCENTER, 0xFFFFD040);
        r = corner;
        debug.DrawText(&sprite, "bottom right", &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 0xFFFF4040);
        r = gfx::Rect{10, 140, 150, 190};
        debug.DrawText(&sprite, "half\ttransparent", &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0x8000FF00);
    };
    const image::Image picture = DrawFrame(*device, draw);
    ASSERT_EQ(picture.width, 320);
    EXPECT_TRUE(qmtest::MatchesGolden(picture, "text", "wrapped_aligned_shadow", kTolerance));

    // What the golden shows, checked on its own: white text with its black shadow inside the
    // wrapped rectangle, nothing drawn below it, the yellow and red texts where aligned.
    auto white = [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    auto black = [](Pixel p) { return p.r < 24 && p.g < 24 && p.b < 24; };
    EXPECT_GT(Count(picture, wrapped, white), 200);
    EXPECT_GT(Count(picture, gfx::Rect{11, 11, 151, 107}, black), 100);
    EXPECT_GT(Count(picture, gfx::Rect{10, 100, 150, 106}, white), 0) << "the cut line shows its top";
    EXPECT_EQ(Count(picture, gfx::Rect{10, 108, 152, 138}, std::not_fn(IsBackground)), 0) << "clipped below";
    auto yellow = [](Pixel p) { return p.r > 240 && p.g > 190 && p.b < 80; };
    EXPECT_GT(Count(picture, gfx::Rect{170, 30, 310, 80}, yellow), 50) << "centred vertically";
    EXPECT_EQ(Count(picture, gfx::Rect{170, 10, 310, 25}, yellow), 0);
    auto red = [](Pixel p) { return p.r > 240 && p.g < 80 && p.b < 80; };
    EXPECT_GT(Count(picture, gfx::Rect{250, 175, 310, 190}, red), 30) << "bottom right";
    EXPECT_EQ(Count(picture, gfx::Rect{170, 110, 310, 170}, red), 0);

    // After a lost device the same frame comes out again.
    dialog.OnLostDevice();
    debug.OnLostDevice();
    ASSERT_TRUE(dialog.OnResetDevice());
    ASSERT_TRUE(debug.OnResetDevice());
    EXPECT_EQ(DrawFrame(*device, draw).levels[0].data, picture.levels[0].data);
}

TEST(TextGoldenTest, IdeographsFallbackGlyphsAndSynthesisedStyles) {
    if (!FallbackFaces(nullptr, FontDesc{"Comic Sans MS"}).FaceFor(U'\u6F22'))
        GTEST_SKIP() << "no installed font covers CJK ideographs";
    auto device = MakeDevice(320, 96);
    if (!device) GTEST_SKIP() << "no headless OpenGL here";
    Font dialog(*device, FontDesc{"Comic Sans MS", 24, 0, FW_NORMAL, false});
    // The CJK font has no bold or italic face of its own.
    Font cjkBold(*device, FontDesc{"WenQuanYi Micro Hei", 24, 0, FW_BOLD, true});
    ASSERT_TRUE(cjkBold.Face().synthesizeBold && cjkBold.Face().synthesizeItalic);
    const image::Image picture = DrawFrame(*device, [&](gfx::Sprite& sprite) {
        gfx::Rect r{8, 8, 312, 40};
        dialog.DrawTextWithShadow(&sprite, "漢字かな 한글 ⠇⠗ Ünïcödé", &r, DT_LEFT, 0xFFFFFFFF);
        r = gfx::Rect{8, 48, 312, 88};
        cjkBold.DrawText(&sprite, "太字 Bold 斜体", &r, DT_CENTER | DT_VCENTER, 0xFF80E0FF);
    });
    EXPECT_TRUE(qmtest::MatchesGolden(picture, "text", "ideographs_fallback_synthesised", kTolerance));
}

}  // namespace
}  // namespace text
