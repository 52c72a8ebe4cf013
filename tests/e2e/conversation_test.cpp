// The warden's conversation played headless on the demo game: a voiced line with its
// subtitles, a question chosen from the menu, the clue its answer grants, the topic gone once
// heard, and the farewell that ends the talk; the place's music fades out during the talk and
// comes back after it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "DemoScreen.h"
#include "GameProcess.h"

namespace {

// The demo's screen places. A talk's first line waits for the brothers and the warden to turn
// to each other.
using namespace e2e::demo;

int Luma(uint32_t rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

TEST(Conversation, TheWardensQuestionIsAskedOnceAndTheFarewellEndsTheTalk) {
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"frames 3", "expect notalking", "expect noclue MetWarden", "until music Gate.wav within 50",
                kClickWarden, "until line 1GTWD01 within 100",
                "expect talking", "screenshot greeting",
                // A click cuts the voice short; the menu follows and waits (past the choice guard)
                // while the place's music fades out.
                kClickAnywhere, "frames 30", "expect talking", "screenshot menu", "until nomusic within 200",
                // "Who are you?": the warden answers and grants the clue; the talk ends after it.
                kClickChoice1, "until line 1GTWDA1 within 30", "expect clue MetWarden", kClickAnywhere,
                "until notalking within 100", "frames 2", "screenshot after", "expect music Gate.wav",
                // Again: the question heard is gone, so the farewell moved up to the second line.
                kOpenWardensMenu, kClickChoice2,
                "until line 1GTWDBY2 within 30", kClickAnywhere, "until notalking within 100", "expect clue MetWarden"}),
        {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The subtitle bar darkens the bottom of the screen while a line or the menu shows and is
    // out of view once the talk is over.
    const int after = Luma(e2e::PixelAt(run.Screenshot("after"), 600, 760));
    EXPECT_LT(Luma(e2e::PixelAt(run.Screenshot("greeting"), 600, 760)) + 60, after);
    EXPECT_LT(Luma(e2e::PixelAt(run.Screenshot("menu"), 600, 760)) + 60, after);
}

TEST(Conversation, ALineGrantsAnItemThatThePopupShowsForFourSecondsAndTheInventoryOpens) {
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"frames 3", kOpenWardensMenu,
                // "Has anyone gone in lately?": without the key found, the warden hands over a letter and a knife.
                kClickChoice2, "until line 1GTWDA3b within 30", "expect item Sealed_Envelope", "frames 2",
                "screenshot popup", "frames 180", "screenshot still", "frames 30", "screenshot gone",
                kClickAnywhere, "until notalking within 100",
                // The envelope in the inventory (after the knife): a double click on its slot opens it.
                kOpenInventory, "frames 10", kClickSlot1, "frames 2", kClickSlot1, "frames 5",
                "expect item Letter", "expect item Photograph", "expect noitem Sealed_Envelope"}),
        {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The popup's frame (327..769 by 450..610) shows for four seconds from the item, then goes.
    const auto popupShown = [&](const char* shot) {
        return !e2e::ColourNear(e2e::PixelAt(run.Screenshot(shot), 340, 600), e2e::PixelAt(run.Screenshot("gone"), 340, 600), 8);
    };
    EXPECT_TRUE(popupShown("popup"));
    EXPECT_TRUE(popupShown("still"));
}

}  // namespace
