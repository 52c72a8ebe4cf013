#include <gtest/gtest.h>

#include "platform/gfx/Letterbox.h"

namespace gfx {
namespace {

TEST(Letterbox, FitsTheBackBufferWithItsAspectKept) {
    struct Case {
        int32_t windowWidth, windowHeight;
        ScreenRect expected;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {2048, 1536, {0, 0, 2048, 1536}},
        {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {1024, 1024, {0, 128, 1024, 768}},  // bars above and below
        {800, 601, {0, 0, 800, 600}},  // an odd pixel goes below
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {}},
        {800, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetterboxRect(1024, 768, c.windowWidth, c.windowHeight), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, MapsWindowPixelsBackIntoTheBackBuffer) {
    const ScreenRect box = LetterboxRect(1024, 768, 1920, 1080);
    struct Case {
        PixelPoint window, expected;
    };
    const Case cases[] = {
        {{240, 0}, {0, 0}},
        {{1679, 1079}, {1023, 767}},
        {{960, 540}, {512, 384}},
        {{10, 500}, {0, 355}},  // on the left bar: the nearest edge
        {{1900, -5}, {1023, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowToBackBuffer(c.window, box, 1024, 768), c.expected) << c.window.x << "," << c.window.y;
    }
    // At the same size every pixel maps to itself.
    const ScreenRect same = LetterboxRect(1024, 768, 1024, 768);
    for (const PixelPoint p : {PixelPoint{0, 0}, PixelPoint{513, 200}, PixelPoint{1023, 767}}) {
        EXPECT_EQ(WindowToBackBuffer(p, same, 1024, 768), p);
    }
}

}  // namespace
}  // namespace gfx
