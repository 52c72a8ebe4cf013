/*
 * Helpers for the device tests: a headless GL device, per-pixel reads and comparison on an image's
 * first level, golden-image comparison under the "gfx" group, and a checkerboard test texture.
 */
#include "GfxTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gfx/HeadlessContext.h"

namespace gfx::test {

namespace fs = std::filesystem;

std::unique_ptr<Device> MakeGlDevice(uint32_t width, uint32_t height, uint32_t windowWidth, uint32_t windowHeight) {
    HeadlessDeviceOptions options;
    // The back buffer size; the window size is set apart from it.
    options.settings = {width, height};
    options.windowWidth = windowWidth;
    options.windowHeight = windowHeight;
    return CreateHeadlessGlDevice(options);
}

Rgba PixelAt(const image::Image& picture, int x, int y) {
    // Reads level 0 only, 4 bytes per pixel, row-major; x and y must lie inside the picture, as
    // nothing here checks them.
    const uint8_t* p = &picture.levels[0].data[(static_cast<size_t>(y) * picture.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult PixelNear(const image::Image& picture, int x, int y, Rgba expected, int tolerance) {
    const Rgba got = PixelAt(picture, x, y);
    // Each channel may differ by up to `tolerance`, inclusive.
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
        std::abs(got.b - expected.b) <= tolerance && std::abs(got.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
                                         << got.b << ", " << got.a << "), expected (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ", " << expected.a << ")";
}


::testing::AssertionResult MatchesGolden(const image::Image& actual, const std::string& name,
                                         GoldenTolerance tolerance) {
    // Delegates to the shared golden comparison under the "gfx" group.
    return qmtest::MatchesGolden(actual, "gfx", name, tolerance);
}

image::Image Checkerboard(Color a, Color b) {
    return MakeImage(64, 64, [&](int x, int y) {
        // The top-left 8 x 8 block is always red, taking the place of the first square's colour.
        if (x < 8 && y < 8) {
            return Color{0xFFFF0000};
        }
        // Squares alternate by (x/8 + y/8) parity: texel (9, 0) gives 1 + 0, odd, so colour b.
        return ((x / 8) + (y / 8)) % 2 == 0 ? a : b;
    });
}

}  // namespace gfx::test
