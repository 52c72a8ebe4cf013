/*
 * Tests mouse-button bookkeeping and the mouse cursor object. PointerState turns button levels,
 * read against a manual clock, into one-shot click marks that the caller must clear after each
 * step, and it keeps the left-click position. The cursor tests write cursor and picture files into
 * a temporary program folder. They then drive CWinMouseCursor, which loads a cursor by table index
 * or by path and pushes it to a window::Cursor. The tests then check that screen object's kind,
 * frame and visibility, which for some changes appear only after Apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/audio/TestSounds.h"
#include "media/CursorFile.h"
#include "media/MouseCursor.h"
#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

namespace {

using window::CursorFrame;
using window::CursorKind;

// ---- Click rules -----------------------------------------------------------------------------

struct MouseEvent {
    // The time is absolute from the start of the clock; the loop converts it to a step.
    uint32_t atMs;
    // left and right are the held levels of the buttons, not press events.
    bool left;
    bool right;
    std::string marks;  // the marks this event leaves: L click, D left double, R right click, E right double
};

// The marks are built in a fixed order, L D R E, so a case such as "LR" compares as a plain
// string.
std::string Marks(const PointerState& state) {
    std::string marks;
    if (state.leftClick) marks += 'L';
    if (state.leftDoubleClick) marks += 'D';
    if (state.rightClick) marks += 'R';
    if (state.rightDoubleClick) marks += 'E';
    return marks;
}

TEST(PointerState, ClickAndDoubleClickRules) {
    struct Case {
        const char* what;
        std::vector<MouseEvent> events;
    };
    // A left double click counts when the second press comes 199 ms after the first, but not at
    // 200 ms. The right window is much shorter: a 9 ms gap counts and a 10 ms gap does not. A held
    // button marks only on its press. A third quick press after a double starts a new single
    // click.
    const Case cases[] = {
        {"single click, release, move", {{1000, true, false, "L"}, {1050, false, false, ""}, {1100, false, false, ""}}},
        {"held button moving", {{1000, true, false, "L"}, {1010, true, false, ""}, {1500, true, false, ""}}},
        {"double within 0.2 s", {{1000, true, false, "L"}, {1050, false, false, ""}, {1199, true, false, "D"}}},
        {"slow second click", {{1000, true, false, "L"}, {1100, false, false, ""}, {1200, true, false, "L"}}},
        {"third quick press starts anew",
         {{1000, true, false, "L"}, {1020, false, false, ""}, {1100, true, false, "D"}, {1120, false, false, ""},
          {1150, true, false, "L"}}},
        {"first press right after start", {{50, true, false, "L"}}},
        {"right double within 0.01 s", {{1000, false, true, "R"}, {1003, false, false, ""}, {1009, false, true, "E"}}},
        {"slow right second click", {{1000, false, true, "R"}, {1004, false, false, ""}, {1010, false, true, "R"}}},
        {"both buttons", {{1000, true, true, "LR"}, {1100, false, false, ""}}},
    };
    for (const Case& c : cases) {
        platform::ScopedManualClock clock;
        PointerState pointer;
        uint32_t now = 0;
        for (const MouseEvent& event : c.events) {
            // Events carry absolute times, so the clock advances by the gap since the previous
            // event.
            clock.clock().AdvanceMilliseconds(event.atMs - now);
            now = event.atMs;
            // The position stays fixed, so only the button levels vary here.
            pointer.UpdateButtons(event.left, event.right, 10, 20);
            EXPECT_EQ(Marks(pointer), event.marks) << c.what << " at " << event.atMs;
            // Clearing after every event means each expectation sees only the marks of its own
            // event.
            pointer.ClearClickMarks();  // the play step after the message
        }
    }
}

TEST(PointerState, TheClickPositionIsALeftClicks) {
    platform::ScopedManualClock clock(0.0, 5000);
    PointerState pointer;
    // Before any left press, the click position is unknown.
    EXPECT_FALSE(pointer.clickPosition.Known());
    pointer.UpdateButtons(true, false, 100, 200);
    EXPECT_EQ(pointer.clickPosition, (PointerPosition{100, 200}));
    pointer.UpdateButtons(false, true, 300, 300);  // a right click does not move it
    pointer.UpdateButtons(false, false, 300, 300);
    clock.clock().AdvanceMilliseconds(50);
    // This press is 50 ms after the first left press, with a right click in between, and it still
    // makes a double click, so the right click does not break the left pairing.
    pointer.UpdateButtons(true, false, 400, 400);  // nor does the second press of a double click
    EXPECT_TRUE(pointer.leftDoubleClick);
    EXPECT_EQ(pointer.clickPosition, (PointerPosition{100, 200}));

    // fifthMark does not appear in Marks, so it is set and then checked on its own to show that
    // ClearClickMarks resets it too.
    pointer.fifthMark = true;
    pointer.ClearClickMarks();
    EXPECT_EQ(Marks(pointer), "");
    EXPECT_FALSE(pointer.fifthMark);

    pointer.position = {7, 8};
    // Forgetting resets both positions to the -1, -1 shown below.
    pointer.ForgetPositions();
    EXPECT_EQ(pointer.clickPosition, (PointerPosition{-1, -1}));
    EXPECT_EQ(pointer.position, (PointerPosition{-1, -1}));
}

// ---- Cursors ---------------------------------------------------------------------------------

CursorFrame Solid(int side, uint8_t r, uint8_t g, uint8_t b, uint32_t durationMs) {
    // An opaque square of one colour, stored as row-major RGBA, shown for durationMs.
    CursorFrame frame;
    frame.width = frame.height = side;
    for (int i = 0; i < side * side; ++i) frame.rgba.insert(frame.rgba.end(), {r, g, b, 255});
    frame.durationMs = durationMs;
    return frame;
}

std::array<uint8_t, 4> At(const CursorFrame& frame, int x, int y) {
    // Pixels are four bytes each in rows of width pixels: in a 32-wide frame, point (1, 0) starts
    // at byte 4.
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class CursorTest : public testing::Test {
protected:
    // Writes a two-frame animated cursor, red for 100 ms then blue for 50 ms, as res/Horse.ani in
    // the folder the cursor takes as its program directory.
    CursorTest() : cursor(screen, folder.path()) {
        folder.Write("res/Horse.ani", EncodeAni({Solid(8, 255, 0, 0, 100), Solid(8, 0, 0, 255, 50)}));
    }

    platform::ScopedManualClock clock{0.0, 1000};
    audio::test::SoundFolder folder;  // the program directory
    window::Cursor screen;
    // Members are built in declaration order, so screen and the folder already exist when the
    // initializer list passes them to cursor.
    CWinMouseCursor cursor;
};

TEST_F(CursorTest, SnapSizes) {
    // Widths round up to 16 or 32 and anything larger becomes 32: 17 → 32, 1 → 16 and 64 → 32. The
    // height of 16 stays as it is.
    const int cases[][2] = {{24, 32}, {16, 16}, {17, 32}, {1, 16}, {64, 32}};
    for (const auto& [size, snapped] : cases) {
        int width = size, height = 16;
        cursor.SnapSize(width, height);
        EXPECT_EQ(width, snapped) << size;
        EXPECT_EQ(height, 16) << size;
    }
}

TEST_F(CursorTest, TheCursorTableAnimatesByGameTime) {
    // Table entry 0 is the Horse.ani file. Unlike a picture, it reaches the screen before any
    // Apply.
    ASSERT_TRUE(cursor.SetByIndex(0));
    EXPECT_EQ(cursor.GetMode(), CWinMouseCursor::Mode::WindowsCursor);
    EXPECT_EQ(screen.Kind(), CursorKind::Animation);
    ASSERT_EQ(cursor.Frames().size(), 2u);
    EXPECT_EQ(cursor.Frames()[1].durationMs, 50u);

    cursor.Apply();
    EXPECT_EQ(screen.CurrentFrame(), 0u);
    // 120 ms is past the 100 ms of frame 0, and Apply moves the screen to frame 1.
    clock.clock().AdvanceMilliseconds(120);
    cursor.Apply();
    EXPECT_EQ(screen.CurrentFrame(), 1u);
    EXPECT_TRUE(screen.Visible());

    // The table has one entry: other numbers change nothing.
    EXPECT_FALSE(cursor.SetByIndex(1));
    EXPECT_FALSE(cursor.SetByIndex(-1));
    EXPECT_FALSE(cursor.LoadFailed());
    EXPECT_EQ(screen.Kind(), CursorKind::Animation);

    // A full path built on the data directory is taken as it is.
    ASSERT_TRUE(cursor.SetFromFile(folder.path().string() + "/RES\\horse.ANI"));
}

TEST_F(CursorTest, APictureBecomesASnappedDeviceCursor) {
    std::vector<uint8_t> rgba;
    // A 24x24 white picture whose first pixel is opaque black and whose second is red.
    for (int i = 0; i < 24 * 24; ++i) rgba.insert(rgba.end(), {255, 255, 255, 255});
    const uint8_t black[4] = {0, 0, 0, 255}, red[4] = {255, 0, 0, 255};
    std::copy(black, black + 4, rgba.begin());
    std::copy(red, red + 4, rgba.begin() + 4);
    folder.Write("Pictures/Pointer.tga", image::EncodeTga(rgba, 24, 24, true));
    ASSERT_TRUE(cursor.SetByIndex(0));

    // The relative path uses other letter case and a backslash, and it still finds
    // Pictures/Pointer.tga.
    ASSERT_TRUE(cursor.SetFromFile("pictures\\POINTER.TGA"));
    EXPECT_EQ(cursor.GetMode(), CWinMouseCursor::Mode::DeviceCursor);
    EXPECT_EQ(screen.Kind(), CursorKind::Animation);  // shown at the next Apply
    cursor.Apply();
    EXPECT_EQ(screen.Kind(), CursorKind::Image);

    ASSERT_EQ(cursor.Frames().size(), 1u);
    const CursorFrame& image = cursor.Frames()[0];
    // 24 snaps to 32, and the picture is not stretched: the hot spot is 15, 15 of the padded 32x32
    // image.
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotX, 15);
    EXPECT_EQ(image.hotY, 15);
    using Pixel = std::array<uint8_t, 4>;
    EXPECT_EQ(At(image, 0, 0), (Pixel{0, 0, 0, 0}));  // opaque black is the transparent colour
    EXPECT_EQ(At(image, 1, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(image, 23, 23), (Pixel{255, 255, 255, 255}));
    // Columns 24 to 31 and the rows below the picture are fully transparent.
    EXPECT_EQ(At(image, 24, 0), (Pixel{0, 0, 0, 0}));  // padding
    EXPECT_EQ(At(image, 31, 31), (Pixel{0, 0, 0, 0}));
}

TEST_F(CursorTest, LargerPicturesArePointSampledDown) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) rgba.insert(rgba.end(), {static_cast<uint8_t>(x), 0, 0, 255});
    }
    // Only the width is too large, so columns are point-sampled at a 64 / 32 = 2 step: column 31
    // takes source column 62. The height of 8 fits in 16 and is padded, so row 8 has zero alpha.
    const CursorFrame image = MakeDeviceCursorImage(rgba, 64, 8, 32, 16);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(At(image, 31, 7)[0], 62);
    EXPECT_EQ(At(image, 31, 8)[3], 0);
}

TEST_F(CursorTest, FilesThatCannotBeReadLeaveTheArrow) {
    // The broken cursor is the first 40 bytes of a valid encoding; the png is five meaningless
    // bytes.
    const std::vector<uint8_t> whole = EncodeCur(Solid(8, 1, 2, 3, 0));
    folder.Write("res/Broken.cur", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
    folder.Write("res/Noise.png", {1, 2, 3, 4, 5});
    // The four names fail in different ways: a missing file, a cut-short file, undecodable bytes,
    // and a path leaving the program folder.
    for (const char* name : {"res\\missing.cur", "res\\broken.cur", "res\\noise.png", "..\\outside.cur"}) {
        // A good cursor is set and shown first, so each failure is seen to replace it with the
        // arrow.
        ASSERT_TRUE(cursor.SetByIndex(0));
        cursor.Apply();
        platform::LogCapture log;
        EXPECT_FALSE(cursor.SetFromFile(name)) << name;
        EXPECT_TRUE(cursor.LoadFailed()) << name;
        EXPECT_TRUE(log.Contains("cursor: ")) << name;
        cursor.Apply();
        EXPECT_EQ(screen.Kind(), CursorKind::Arrow) << name;
        EXPECT_EQ(cursor.GetMode(), CWinMouseCursor::Mode::WindowsCursor) << name;
    }
    platform::LogCapture log;
    cursor.SetFromFile("res\\broken.cur");
    // The log quotes the name as it was asked for, backslash and lower case included.
    EXPECT_TRUE(log.Contains("res\\broken.cur: its image data is cut short"));
}

TEST_F(CursorTest, HiddenArrowAndShownAgain) {
    ASSERT_TRUE(cursor.SetByIndex(0));
    // Hiding takes effect at Apply. SetArrow, by contrast, changes the screen at once and does not
    // count as a load failure.
    cursor.SetHidden(true);
    cursor.Apply();
    EXPECT_FALSE(screen.Visible());
    cursor.SetArrow();
    EXPECT_EQ(screen.Kind(), CursorKind::Arrow);
    EXPECT_FALSE(cursor.LoadFailed());
    cursor.SetHidden(false);
    cursor.Apply();
    EXPECT_TRUE(screen.Visible());
    EXPECT_EQ(screen.Kind(), CursorKind::Arrow);  // an arrow that was asked for stays
}

}  // namespace
