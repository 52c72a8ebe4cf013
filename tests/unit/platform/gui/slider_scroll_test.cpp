// Sliders and scroll bars: values from drags, clicks, keys and the wheel, with capture.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Slider.h"
#include "platform/sys/Clock.h"

namespace gui {
namespace {

using namespace gui::test;

// The music slider of the options screen: (177, 215), 164 by 28, 0 to 100.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() { slider = dialog.AddSlider(1011, 177, 215, 164, 28, 0, 100, 50); }
    int ButtonCentre() const { return (slider->ButtonRect().left + slider->ButtonRect().right) / 2; }
    Dialog dialog;
    EventLog log{dialog};
    Slider* slider = nullptr;
};

// The centre runs linearly from the left edge 177 to the right edge 341 (177 + 164): value 50
// gives 177 + 82 = 259. Values outside 0..100 are clamped, and a SetValue from the program logs no
// event.
TEST_F(SliderTest, ButtonSitsOnTheValue) {
    struct Case {
        int value;
        int centre;
    };
    for (const Case c : {Case{0, 177}, Case{50, 259}, Case{100, 341}, Case{-5, 177}, Case{250, 341}}) {
        slider->SetValue(c.value);
        EXPECT_EQ(ButtonCentre(), c.centre) << c.value;
    }
    EXPECT_TRUE(log.Take().empty());
    slider->SetRange(0, 10);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(ButtonCentre(), 341) << "a new range moves the button even when the value stays";
    // With the minimum above the maximum, the value becomes the minimum, 5, and the button goes to
    // the left edge.
    slider->SetRange(5, 2);
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(ButtonCentre(), 177);
}

TEST_F(SliderTest, DraggingTheButtonFollowsTheMouseAndHoldsTheCapture) {
    const int y = 229;
    EXPECT_TRUE(dialog.MsgProc(Down(262, y)));  // grabbed 3 pixels right of the centre
    EXPECT_EQ(Dialog::GetCapturedControl(), slider);
    // 41 of 164 pixels is a quarter of the range, so 50 becomes 50 + 25 = 75.
    dialog.MsgProc(Move(262 + 41, y));
    EXPECT_EQ(slider->GetValue(), 75);
    // Far out of the control, above and to the right: the value stops at the end.
    dialog.MsgProc(Move(900, 20));
    EXPECT_EQ(slider->GetValue(), 100);
    // The 3-pixel grab offset is kept: the centre lands at 180 - 3 = 177, the left edge, so the
    // value is 0.
    dialog.MsgProc(Move(262 - 82, y));
    EXPECT_EQ(slider->GetValue(), 0);
    dialog.MsgProc(Up(0, 0));
    EXPECT_FALSE(slider->IsPressed());
    EXPECT_EQ(Dialog::GetCapturedControl(), nullptr);
    const std::vector<Event> events = log.Take();
    ASSERT_EQ(events.size(), 4u) << "three changes and the end of the drag";
    for (const Event& e : events) EXPECT_EQ(e, (Event{EVENT_SLIDER_VALUE_CHANGED, 1011}));
    dialog.MsgProc(Move(300, y));
    EXPECT_EQ(slider->GetValue(), 0) << "no drag after the release";
}

TEST_F(SliderTest, TrackClickStepsTowardTheClickAndADragFromThereCentresTheButton) {
    Send(dialog, {Down(320, 229)});
    // A press on the track beside the button moves the value one step toward the click, 50 to 51,
    // not to the click itself.
    EXPECT_EQ(slider->GetValue(), 51);
    dialog.MsgProc(Move(320, 229));
    // Once the track is pressed, a move drags: (320 - 177) * 100 / 164 is 87.2, which gives 87.
    EXPECT_EQ(slider->GetValue(), 87) << "the button's centre comes under the mouse";
    Send(dialog, {Up(320, 229), Down(180, 229), Up(180, 229)});
    // The click at x 180 is left of the button, so the value steps down by one from 87.
    EXPECT_EQ(slider->GetValue(), 86);
}

TEST_F(SliderTest, KeysAndWheel) {
    dialog.RequestFocus(slider);
    struct Case {
        window::Message message;
        int value;
    };
    // Arrows move by 1, Page Up and Page Down by 10, and End and Home go to the ends. A wheel
    // delta of -2 raises the value by 2, and +1 lowers it by 1.
    const Case cases[] = {
        {KeyDown(window::VK_RIGHT), 51}, {KeyDown(window::VK_UP), 52},    {KeyDown(window::VK_LEFT), 51},
        {KeyDown(window::VK_PRIOR), 61}, {KeyDown(window::VK_NEXT), 51},  {KeyDown(window::VK_END), 100},
        {KeyDown(window::VK_HOME), 0},   {Wheel(250, 229, -2), 2},        {Wheel(250, 229, 1), 1},
    };
    for (const Case& c : cases) {
        dialog.MsgProc(c.message);
        EXPECT_EQ(slider->GetValue(), c.value);
    }
}

// The inventory's bar: 20 by 200 at (500, 40); rows of the grid are positions, 4 on a page.
class ScrollBarTest : public ::testing::Test {
protected:
    // Range 0 to 10 with a page of 4, so the position runs from 0 to 10 - 4 = 6.
    ScrollBarTest() { bar = dialog.AddScrollBar(71, 500, 40, 20, 200, 0, 10, 0, 4); }
    // The tests step this clock with Advance to reach the arrows' repeat delay.
    platform::ScopedManualClock clock;
    Dialog dialog;
    EventLog log{dialog};
    ScrollBar* bar = nullptr;
    const Event moved{EVENT_SCROLLBAR_POSITION_CHANGED, 71};
};

TEST_F(ScrollBarTest, ArrowsStepAndRepeatWhileHeld) {
    // Each arrow is a square as wide as the bar, 20 pixels, at either end, which leaves the track
    // from y 60 to 220.
    EXPECT_EQ(bar->UpButtonRect(), (gfx::Rect{500, 40, 520, 60}));
    EXPECT_EQ(bar->DownButtonRect(), (gfx::Rect{500, 220, 520, 240}));
    dialog.MsgProc(Down(510, 230));
    EXPECT_EQ(bar->GetTrackPos(), 1);
    EXPECT_EQ(log.Take(), std::vector<Event>{moved});
    dialog.Render(0.016f);
    EXPECT_EQ(bar->GetTrackPos(), 1) << "no repeat before the delay";
    // One frame of 0.016 s does not reach the first repeat; 0.34 s does, and after that each 0.06
    // s adds one step.
    clock.clock().Advance(0.34);
    dialog.Render(0.016f);
    EXPECT_EQ(bar->GetTrackPos(), 2);
    clock.clock().Advance(0.06);
    dialog.Render(0.016f);
    EXPECT_EQ(bar->GetTrackPos(), 3);
    // Off the arrow the repeat pauses; the end of the track stops it.
    dialog.MsgProc(Move(600, 230));
    clock.clock().Advance(0.06);
    dialog.Render(0.016f);
    EXPECT_EQ(bar->GetTrackPos(), 3);
    dialog.MsgProc(Move(510, 230));
    for (int i = 0; i < 10; ++i) {
        clock.clock().Advance(0.06);
        dialog.Render(0.016f);
    }
    // Ten more repeats would pass the end, so the position stops at 6, the largest one that still
    // shows a page of 4.
    EXPECT_EQ(bar->GetTrackPos(), 6);
    EXPECT_TRUE(log.Take().empty()) << "repeats are told when the button comes up";
    dialog.MsgProc(Up(510, 230));
    // The steps made by the repeats are reported as one event when the button is released.
    EXPECT_EQ(log.Take(), std::vector<Event>{moved});
    Send(dialog, {Down(510, 230), Up(510, 230)});
    EXPECT_EQ(bar->GetTrackPos(), 6);
    EXPECT_TRUE(log.Take().empty()) << "at the end nothing moved";
    Send(dialog, {Down(510, 50), Up(510, 50)});
    EXPECT_EQ(bar->GetTrackPos(), 5);
}

TEST_F(ScrollBarTest, ThumbDragAndTrackClicks) {
    // Track 60..220 (160 pixels); thumb 160 * 4 / 10 = 64 pixels; 6 positions over 96 pixels.
    ASSERT_TRUE(bar->ThumbShown());
    // The thumb is 64 pixels from the top of the track, and each position is 96 / 6 = 16 pixels,
    // so the 48-pixel drag below reaches 3.
    EXPECT_EQ(bar->ThumbRect(), (gfx::Rect{500, 60, 520, 124}));
    dialog.MsgProc(Down(510, 70));
    dialog.MsgProc(Move(510, 70 + 48));
    EXPECT_EQ(bar->GetTrackPos(), 3);
    // The capture keeps the drag going beside the bar; the thumb stops at the track's end.
    dialog.MsgProc(Move(800, 400));
    EXPECT_EQ(bar->GetTrackPos(), 6);
    EXPECT_EQ(bar->ThumbRect().bottom, 220);
    dialog.MsgProc(Up(800, 400));
    // The thumb's top is 60 + 6 * 16 = 156.
    EXPECT_EQ(bar->ThumbRect(), (gfx::Rect{500, 156, 520, 220})) << "the thumb snaps to its position";
    EXPECT_EQ(log.Take(), (std::vector<Event>{moved, moved}));
    // A click on the track above the thumb moves a page less one.
    Send(dialog, {Down(510, 80), Up(510, 80)});
    // With a page of 4 the jump is 3, so 6 goes to 3.
    EXPECT_EQ(bar->GetTrackPos(), 3);
    Send(dialog, {Wheel(510, 150, -1)});
    // A wheel delta of -1 moves the bar one position down.
    EXPECT_EQ(bar->GetTrackPos(), 4);
}

TEST_F(ScrollBarTest, RangeAndPageKeepThePositionInside) {
    bar->SetTrackPos(20);
    // Clamped to 10 - 4 = 6.
    EXPECT_EQ(bar->GetTrackPos(), 6);
    bar->SetTrackRange(0, 3);
    EXPECT_EQ(bar->GetTrackPos(), 0);
    EXPECT_FALSE(bar->ThumbShown()) << "everything fits on one page";
    Send(dialog, {Down(510, 230), Up(510, 230)});
    EXPECT_EQ(bar->GetTrackPos(), 0);
    bar->SetTrackRange(0, 100);
    bar->ShowItem(50);
    // An item below the page becomes its last line, 50 - 4 + 1 = 47; an item above the page
    // becomes its first line.
    EXPECT_EQ(bar->GetTrackPos(), 47);
    bar->ShowItem(10);
    EXPECT_EQ(bar->GetTrackPos(), 10);
    // 160 * 4 / 100 is under 7 pixels, so the thumb takes the minimum size instead.
    EXPECT_EQ(bar->ThumbRect().Height(), ScrollBar::kMinThumbSize);
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
}  // namespace gui
