// The HUD in the running game, headless on the demo: its dialogs take the clicks on their
// buttons and draw over the scene (the inventory panel, the phone); two items the warden gives
// are combined in the inventory, the one carried following the pointer; the travel map offers
// the places whose conditions hold; the phone calls its contacts.
#include <gtest/gtest.h>

#include "DemoScreen.h"
#include "GameProcess.h"

namespace {

// The pixel at (x, y) of two screenshots of the run, within the renderer's rounding.
bool SamePixel(const e2e::GameRun& run, const char* a, const char* b, int x, int y) {
    return e2e::ColourNear(e2e::PixelAt(run.Screenshot(a), x, y), e2e::PixelAt(run.Screenshot(b), x, y), 8);
}

TEST(Hud, ItsButtonsOpenTheInventoryAndThePhoneOverTheScene) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 10
expect notalking
screenshot play
click 40 120
frames 10
screenshot inventory
click 40 120
frames 10
screenshot closed
click 40 200
frames 10
screenshot phone
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The inventory's frame (its left edge at x 235) covers the scene while it is open and is
    // gone once closed; the phone's frame (left edge at x 20) shows after its button.
    for (int y : {300, 400, 500}) {
        EXPECT_FALSE(SamePixel(run, "inventory", "play", 237, y)) << y;
        EXPECT_TRUE(SamePixel(run, "closed", "play", 237, y)) << y;
        EXPECT_FALSE(SamePixel(run, "phone", "play", 22, y)) << y;
    }
}

using namespace e2e::demo;

// The pointer rests over the scene at (880, 330); the item in the hand is drawn beside it, its
// envelope's seal at (940, 394).
const std::string kPointerAside = "move 880 330";
constexpr int kHandX = 940, kHandY = 394;

// "Has anyone gone in lately?" gives the paper knife and the sealed envelope; the envelope
// dropped on the knife's slot is opened by it: the letter comes, the envelope goes, and the
// knife stays (the pair gives its result for the item in the hand only).
TEST(Hud, AnItemCarriedFromItsSlotOntoAnotherCombinesWithIt) {
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"frames 3", kOpenWardensMenu, kClickChoice2,
                       "until line 1GTWDA3b within 30", "expect item Paper_Knife", "expect item Sealed_Envelope",
                       kClickAnywhere, "until notalking within 100",
                       // The knife in slot 0, the envelope in slot 1.
                       kOpenInventory, "frames 10", kPointerAside, "frames 3", "screenshot open",
                       kClickSlot1, "frames 3", kPointerAside, "frames 3", "screenshot carrying",
                       "expect item Sealed_Envelope",  // in the hand, still held
                       // Past the double-click time, onto the knife.
                       "frames 30", kClickSlot0, "frames 5", "expect item Letter", "expect noitem Sealed_Envelope",
                       "expect item Paper_Knife", kPointerAside, "frames 3", "screenshot combined"}),
        {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_FALSE(SamePixel(run, "carrying", "open", kHandX, kHandY));  // the envelope beside the pointer
    EXPECT_TRUE(SamePixel(run, "combined", "open", kHandX, kHandY));   // the hand is empty again
}

// The warden's "Here, a map of the grounds." makes the map usable; it offers the Gate. Once
// his "Go on in, then." has opened the gate (the key shown to him), it offers the Hall too.
TEST(Hud, TheTravelMapOffersThePlacesWhoseConditionsHold) {
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"frames 3", "screenshot play",
                       // Before the warden gives it, the map button does nothing.
                       kOpenMap, "frames 30", "screenshot unusable",
                       kOpenWardensMenu, kClickChoice1,
                       "until line 1GTWDA1 within 30", kClickAnywhere, "until notalking within 100",
                       kOpenMap, "frames 30", "expect map \"The Gate\"", "screenshot gate", kCloseMap, "frames 5",
                       kClickPlanter, "until item Brass_Key within 1500", kClickWarden, "until line 1GTWD01 within 200",
                       kClickAnywhere, "frames 30",
                       // "We found this key in the planter.", now the first question.
                       kClickChoice1, "until line 1GTWDA2 within 30", kClickAnywhere, "until notalking within 100",
                       "expect clue GateOpened", kOpenMap, "frames 30", "expect map \"The Hall\" \"The Gate\"",
                       "screenshot gateAndHall"}),
        {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The map's frame covers the court's floor at (800, 600) only once it can be opened; the
    // Hall's button at (566, 253) shows only after the gate was opened.
    EXPECT_TRUE(SamePixel(run, "unusable", "play", 800, 600));
    EXPECT_FALSE(SamePixel(run, "gate", "play", 800, 600));
    EXPECT_FALSE(SamePixel(run, "gateAndHall", "gate", 566, 253));
}

// The warden's "Who are you?" charges the phone. Maud, chosen from the contacts, answers with
// the line her call's condition (the warden met) allows, while the phone closes and Rowan holds
// it to his ear; then the inspector is called the same way.
TEST(Hud, ThePhoneCallsAContactWhoAnswersWithTheLineHerConditionAllows) {
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"frames 3", kOpenWardensMenu, kClickChoice1,
                       "until line 1GTWDA1 within 30", "expect clue CellphoneCharged", kClickAnywhere,
                       "until notalking within 100", "frames 5", "screenshot play",
                       kOpenPhone, "frames 10", kClickPhoneRow1, "frames 30", "screenshot contacts",
                       kClickPhoneRow1, "frames 3", kClickDial, "until line 1PHMD01 within 300", "expect talking",
                       "screenshot call", kClickAnywhere, "until notalking within 200",
                       kOpenPhone, "frames 10", kClickPhoneRow1, "frames 30", kClickPhoneRow2, "frames 3", kClickDial,
                       "until line 1PHHL01 within 300", kClickAnywhere, "until notalking within 200"}),
        {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The phone's frame (left edge at x 20) shows with the contacts and is gone during the call,
    // whose line darkens the subtitle bar.
    EXPECT_FALSE(SamePixel(run, "contacts", "play", 22, 400));
    EXPECT_TRUE(SamePixel(run, "call", "play", 22, 400));
    EXPECT_FALSE(SamePixel(run, "call", "play", 600, 760));
}

}  // namespace
