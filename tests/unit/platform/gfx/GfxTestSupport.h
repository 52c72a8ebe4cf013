#pragma once
// Shared pieces of the device tests: a headless OpenGL device, small scenes, and golden-image
// comparison. Goldens live in tests/fixtures/gfx; QM_UPDATE_GOLDEN=1 rewrites them from what
// the device draws, and a failed comparison leaves the picture it got beside the test program
// (name.actual.png) to look at.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "support/GoldenImage.h"

namespace gfx::test {

inline constexpr uint32_t kSmallWidth = 128;
inline constexpr uint32_t kSmallHeight = 96;

// A GL device with a small back buffer (so a whole frame is a small golden), or null when
// this machine has no usable EGL (the test is skipped then).
std::unique_ptr<Device> MakeGlDevice(uint32_t width = kSmallWidth, uint32_t height = kSmallHeight,
                                     uint32_t windowWidth = kSmallWidth, uint32_t windowHeight = kSmallHeight);

using qmtest::GoldenTolerance;

// Compares with tests/fixtures/gfx/<name>.png.
::testing::AssertionResult MatchesGolden(const image::Image& actual, const std::string& name,
                                         GoldenTolerance tolerance = {});

// RGBA of one pixel.
struct Rgba {
    int r, g, b, a;
};
Rgba PixelAt(const image::Image& picture, int x, int y);
::testing::AssertionResult PixelNear(const image::Image& picture, int x, int y, Rgba expected, int tolerance = 3);

// A one-level texture of w x h whose texels are given by `texel(x, y)` as 0xAARRGGBB.
template <class F>
image::Image MakeImage(int width, int height, F texel) {
    image::Image picture;
    picture.width = width;
    picture.height = height;
    image::MipLevel level{width, height, platform::Bytes(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color c = texel(x, y);
            uint8_t* p = &level.data[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(ColorRed(c));
            p[1] = static_cast<uint8_t>(ColorGreen(c));
            p[2] = static_cast<uint8_t>(ColorBlue(c));
            p[3] = static_cast<uint8_t>(ColorAlpha(c));
        }
    }
    picture.levels.push_back(std::move(level));
    return picture;
}

// A 64x64 checkerboard of 8x8 squares in two colours with a red marker texel block in the
// top-left corner (so flips show).
image::Image Checkerboard(Color a = 0xFFFFFFFF, Color b = 0xFF3060C0);

}  // namespace gfx::test
