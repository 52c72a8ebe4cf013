/*
 * Checks Cursor through its public calls. An animation's frames follow the time passed to Tick,
 * counted from the first tick after SetAnimation. A rejected image or animation leaves the cursor
 * kind unchanged. Visibility is toggled separately from the kind.
 */
#include <gtest/gtest.h>

#include "platform/window/Cursor.h"

namespace window {

namespace {

// Builds a square frame whose rgba holds exactly size*size*4 bytes, all 0xFF, with the hotspot at
// the centre; the malformed cases below start from this size rule.
CursorFrame Frame(int size, uint32_t durationMs) {
    CursorFrame frame;
    frame.width = size;
    frame.height = size;
    frame.rgba.assign(static_cast<size_t>(size) * size * 4, 0xFF);
    frame.hotX = size / 2;
    frame.hotY = size / 2;
    frame.durationMs = durationMs;
    return frame;
}

}  // namespace

TEST(Cursor, AnimationFramesFollowTheGameClock) {
    Cursor cursor;
    ASSERT_TRUE(cursor.SetAnimation({Frame(32, 100), Frame(32, 50), Frame(32, 100)}));
    EXPECT_EQ(cursor.Kind(), CursorKind::Animation);
    struct Case {
        uint32_t nowMs;
        size_t frame;
    };
    // The first tick starts the animation; a cycle lasts 250 ms.
    const Case cases[] = {{1000, 0}, {1099, 0}, {1100, 1}, {1149, 1}, {1150, 2}, {1249, 2}, {1250, 0}, {2120, 1}};
    // Frames run from 0 to 100 ms, 100 to 150 ms and 150 to 250 ms; e.g. 2120 is 1120 ms after the
    // first tick, 1120 mod 250 = 120, which falls in frame 1.
    for (const Case& c : cases) {
        cursor.Tick(c.nowMs);
        EXPECT_EQ(cursor.CurrentFrame(), c.frame) << c.nowMs;
    }
    // A new animation starts from its first frame at its first tick.
    ASSERT_TRUE(cursor.SetAnimation({Frame(16, 10), Frame(16, 10)}));
    cursor.Tick(5000);
    EXPECT_EQ(cursor.CurrentFrame(), 0u);
    cursor.Tick(5015);
    EXPECT_EQ(cursor.CurrentFrame(), 1u);
}

TEST(Cursor, MalformedImagesLeaveThePointerAsItWas) {
    Cursor cursor;
    // One byte short makes rgba 4095 bytes for a 32x32 frame; the zero-size frame, the empty list
    // and the animation of zero-duration frames are rejected too, though a single image with
    // duration 0 is accepted below.
    CursorFrame wrongSize = Frame(32, 0);
    wrongSize.rgba.pop_back();
    EXPECT_FALSE(cursor.SetImage(wrongSize));
    EXPECT_FALSE(cursor.SetImage(Frame(0, 0)));
    EXPECT_FALSE(cursor.SetAnimation({}));
    EXPECT_FALSE(cursor.SetAnimation({Frame(16, 0), Frame(16, 0)}));
    EXPECT_EQ(cursor.Kind(), CursorKind::Arrow);

    ASSERT_TRUE(cursor.SetImage(Frame(24, 0)));
    EXPECT_EQ(cursor.Kind(), CursorKind::Image);
    // An image has a single frame, so ticking never moves CurrentFrame off 0.
    cursor.Tick(100);
    EXPECT_EQ(cursor.CurrentFrame(), 0u);
    cursor.Show(false);
    EXPECT_FALSE(cursor.Visible());
    cursor.SetArrow();
    EXPECT_EQ(cursor.Kind(), CursorKind::Arrow);
    cursor.Show(true);
    EXPECT_TRUE(cursor.Visible());
}

}  // namespace window
