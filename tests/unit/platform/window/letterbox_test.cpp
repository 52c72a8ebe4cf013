/*
 * Tests the mapping between game pixels (0..kGameWidth-1 by 0..kGameHeight-1) and window pixels
 * when the picture is scaled to fit the window with bars on the sides that don't match its shape.
 * The parameterised test sends a grid of game pixels to the window and back for several window
 * sizes and requires each to come back unchanged and inside the picture. The fixed cases pin where
 * the bars begin, that points in a bar are flagged outside and clamped to the nearest picture
 * edge, and how a window smaller than the game maps.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/window/Letterbox.h"

namespace window {

struct WindowSize {
    int width, height;
};

class LetterboxSizes : public testing::TestWithParam<WindowSize> {};

// Every game pixel a replay names must come back from the window pixel it is sent to.
TEST_P(LetterboxSizes, GamePixelsSurviveTheRoundTrip) {
    const auto [width, height] = GetParam();
    for (int y = 0; y < kGameHeight; y += 7) {
        // Stepping by 7 rows and 5 columns samples a grid rather than every pixel; the corner
        // checked after the loop is not on that grid.
        for (int x = 0; x < kGameWidth; x += 5) {
            const WindowPoint there = GameToWindow(x, y, width, height);
            ASSERT_GE(there.x, 0);
            ASSERT_LT(there.x, width);
            const GamePoint back = WindowToGame(there.x, there.y, width, height);
            // A point sent to the window must land in the picture, never in a bar.
            ASSERT_TRUE(back.inside);
            ASSERT_EQ(back.x, x) << width << "x" << height << " at " << x << "," << y;
            ASSERT_EQ(back.y, y) << width << "x" << height << " at " << x << "," << y;
        }
    }
    // The far corner too.
    const WindowPoint corner = GameToWindow(kGameWidth - 1, kGameHeight - 1, width, height);
    const GamePoint back = WindowToGame(corner.x, corner.y, width, height);
    EXPECT_EQ(back.x, kGameWidth - 1);
    EXPECT_EQ(back.y, kGameHeight - 1);
}

INSTANTIATE_TEST_SUITE_P(Window, LetterboxSizes,
                         testing::Values(WindowSize{1024, 768}, WindowSize{2048, 1536}, WindowSize{1920, 1080},
                                         WindowSize{1280, 1024}, WindowSize{1366, 768}, WindowSize{1600, 1200}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             // Names each instance by its size, for example 1920x1080.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(Letterbox, BarsLieOutsideThePictureAndClampToItsEdge) {
    // 1920x1080: the picture is 1440 wide, with 240-pixel bars left and right.
    struct Case {
        int windowX, windowY;
        GamePoint expected;
    };
    // Scale is 1080 / 768 = 1.40625, so the picture is 1024 * 1.40625 = 1440 wide and each bar is
    // (1920 - 1440) / 2 = 240; window x 960 gives (960 - 240) / 1.40625 = 512, and y 540 gives 540
    // / 1.40625 = 384. Points in a bar keep the clamped coordinate with inside false.
    const Case cases[] = {
        {0, 0, {0, 0, false}},
        {239, 540, {0, 384, false}},
        {240, 540, {0, 384, true}},
        {960, 540, {512, 384, true}},
        {1679, 1079, {1023, 767, true}},
        {1680, 0, {1023, 0, false}},
        {1919, 1079, {1023, 767, false}},
    };
    for (const Case& c : cases) {
        const GamePoint point = WindowToGame(c.windowX, c.windowY, 1920, 1080);
        EXPECT_EQ(point.x, c.expected.x) << c.windowX << "," << c.windowY;
        EXPECT_EQ(point.y, c.expected.y) << c.windowX << "," << c.windowY;
        EXPECT_EQ(point.inside, c.expected.inside) << c.windowX << "," << c.windowY;
    }
    // A tall window has its bars above and below.
    EXPECT_FALSE(WindowToGame(400, 10, 800, 1000).inside);
    EXPECT_TRUE(WindowToGame(400, 500, 800, 1000).inside);
    EXPECT_EQ(WindowToGame(400, 500, 800, 1000).y, 384);
}

TEST(Letterbox, SmallWindowScalesDown) {
    // 512x384 shows every other game pixel.
    EXPECT_EQ(GameToWindow(1023, 767, 512, 384).x, 511);
    // The expected 513 and 385 match mapping the centre of the window pixel at scale 0.5: (256 +
    // 0.5) / 0.5 = 513 and (192 + 0.5) / 0.5 = 385.
    const GamePoint point = WindowToGame(256, 192, 512, 384);
    EXPECT_EQ(point.x, 513);
    EXPECT_EQ(point.y, 385);
}

}  // namespace window
