/*
 * Tests the story inventory through GameUI. They cover gaining and losing items from prefixed
 * lists, the popup and voiced line that announce a new item, and how the grid pads to rows of
 * four. They also cover picking up, putting down, combining and double-click use, puzzle boxes,
 * picture lookup and a new-game reset. The fixture drives all click timing by advancing a manual
 * clock, so whether two clicks on one slot count as a double click depends only on the
 * milliseconds advanced between them. Expected spoken lines are rebuilt with Line, which draws
 * from the current clock time, so each check calls it before the clock moves on from the grant or
 * click that chose the line.
 */
#include <gtest/gtest.h>

#include "StoryTesting.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "story/TimeRandom.h"

namespace storytest {
namespace {

using Names = std::vector<std::string>;

// Members are built in declaration order, so the manual clock exists before services and ui are
// constructed and is torn down after them.
class Inventory : public ::testing::Test {
protected:
    // Clicks a slot and lets more than a double click's time pass.
    void SlowClick(int slot) {
        ui.ClickInventorySlot(slot);
        clock.clock().AdvanceMilliseconds(1000);
    }
    // The clicks are 200 ms apart, inside the window; the slow-click test shows 400 ms still
    // counts and 401 ms does not. The trailing second keeps the next click from pairing with
    // these.
    void DoubleClick(int slot) {
        ui.ClickInventorySlot(slot);
        clock.clock().AdvanceMilliseconds(200);
        ui.ClickInventorySlot(slot);
        clock.clock().AdvanceMilliseconds(1000);
    }
    // The random draw is reduced to the range 1 to choices. For example, with 4 choices a draw of
    // 38 gives 38 % 4 + 1 = 3.
    std::string Line(const char* format, int choices) {
        return platform::Format(format, story::RandomFromTime() % choices + 1);
    }

    // The second argument is the game time that seeds RandomFromTime, as the TimeRandom test
    // checks.
    platform::ScopedManualClock clock{0.0, 10000};
    RecordedServices services;
    GameUI ui{SmallStory()};
};

TEST_F(Inventory, GainsAndLosesByPrefixedLists) {
    struct Step {
        const char* list;
        Names held;
        size_t voiced;  // reaction lines spoken so far
    };
    const Step steps[] = {
        {"G_Key;G_Lamp", {"Key", "Lamp"}, 2},
        {"G_Lamp", {"Key", "Lamp"}, 2},  // held already: nothing, not even the reaction
        {"G_Nothing;X_Oil_Can;;g_Oil_Can", {"Key", "Lamp"}, 2},
        {"G_Oil_Can_special", {"Key", "Lamp", "Oil_Can"}, 2},  // silent
        {"L_Key", {"Lamp", "Oil_Can"}, 2},
        {"L_Key;L_Nothing", {"Lamp", "Oil_Can"}, 2},
        {"G_Key;L_Lamp_special", {"Oil_Can", "Key"}, 3},
    };
    // Every step acts on the same ui, so held items and voiced lines are running totals. The last
    // step regains Key with its line, raising voiced to 3, and appends it after Oil_Can. Meanwhile
    // "_special" drops Lamp silently.
    for (const Step& step : steps) {
        ui.GrantItems(step.list);
        EXPECT_EQ(HeldNames(ui), step.held) << step.list;
        EXPECT_EQ(services.voiced.size(), step.voiced) << step.list;
    }
    EXPECT_TRUE(ui.HasItem("Oil_Can"));
    EXPECT_FALSE(ui.HasItem("Lamp"));
}

TEST_F(Inventory, AGainedItemIsAnnouncedWithALineAndThePopup) {
    ui.GrantItems("G_Oil_Can");
    // A gained item is voiced with one of four lines, credited to Tobin.
    EXPECT_EQ(services.voiced, Names{Line("hgtake%daa", 4) + " by Tobin"});
    EXPECT_TRUE(ui.PopupVisible);
    EXPECT_EQ(ui.PopupText, "You found:\n\"Some Oil \"");  // its popup name, underscores as spaces
    EXPECT_EQ(ui.PopupPicture, "UI\\ItemTexture\\OilCan.tga");
    EXPECT_EQ(ui.PopupShownAt, platform::TimeMs());

    // An evidence item shows its popup but its line is not spoken.
    clock.clock().AdvanceMilliseconds(3000);
    ui.GrantItems("G_Letter");
    EXPECT_EQ(services.voiced.size(), 1u);
    EXPECT_EQ(ui.PopupText, "You found:\n\"Letter \"");

    // The popup stays four seconds from the latest item.
    ui.UpdatePopup(platform::TimeMs() + 3999);
    EXPECT_TRUE(ui.PopupVisible);
    ui.UpdatePopup(platform::TimeMs() + 4000);
    EXPECT_FALSE(ui.PopupVisible);

    // Without announcing, and with "_special", nothing is shown or said.
    ui.GrantItems("G_Key", false);
    ui.GrantItems("G_Lamp_special");
    EXPECT_FALSE(ui.PopupVisible);
    EXPECT_EQ(services.voiced.size(), 1u);
}

TEST_F(Inventory, PacksIntoWholeRowsOfFourAndAtLeastSixteenSlots) {
    struct Case {
        int held;
        size_t slots;
    };
    // Up to 16 items keep 16 slots; more round up to a whole row, so 17 gives 20 and 21 gives 24.
    const Case cases[] = {{0, 16}, {1, 16}, {13, 16}, {16, 16}, {17, 20}, {20, 20}, {21, 24}};
    for (const Case& c : cases) {
        // A fresh GameUI per case keeps item counts from piling up; only the recorded services are
        // shared.
        GameUI packed{SmallStory()};
        for (int i = 1; i <= c.held; ++i) packed.GrantItems("G_Coin" + std::to_string(i), false);
        packed.RefreshInventory();
        EXPECT_EQ(packed.InventoryCells.size(), c.slots) << c.held << " items";
        EXPECT_EQ(static_cast<int>(HeldNames(packed).size()), c.held);
    }
}

TEST_F(Inventory, TheClickedRowStaysWhileAnItemIsCarried) {
    for (int i = 1; i <= 17; ++i) ui.GrantItems("G_Coin" + std::to_string(i), false);
    ui.FirstShownItem = 4;
    // FirstShownItem offsets slots, so slot 12 is item 12 + 4 = 16.
    SlowClick(12);  // index 16, the last coin: 16 are left, yet the grid keeps its fifth row
    EXPECT_EQ(ui.HandItem.name, "Coin17");
    EXPECT_EQ(ui.InventoryCells.size(), 20u);
    SlowClick(12);
    EXPECT_EQ(ui.SlotItem(12).name, "Coin17");
    // With the offset of 4, slot 15 is index 19, past the 17 coins, so it shows the blank item.
    EXPECT_EQ(ui.SlotItem(15).name, "itemBlank");
}

TEST_F(Inventory, PickingUpPacksTheGridAndPuttingDownFillsTheFirstFreeSlot) {
    ui.GrantItems("G_Key;G_Lamp;G_Oil_Can", false);
    const int shownBefore = services.inventoryShown;
    // A picked-up item leaves the grid listing but still counts for HasItem.
    SlowClick(0);
    EXPECT_EQ(ui.HandItem.name, "Key");
    EXPECT_EQ(ui.HandSourceSlot, 0);
    EXPECT_TRUE(ui.HasItem("Key"));
    EXPECT_EQ(HeldNames(ui), (Names{"Lamp", "Oil_Can"}));
    EXPECT_GT(services.inventoryShown, shownBefore);
    // Slot 9 is empty, so the key goes to the first free place, after Oil_Can.
    SlowClick(9);
    EXPECT_FALSE(ui.HandHoldsItem());
    EXPECT_EQ(HeldNames(ui), (Names{"Lamp", "Oil_Can", "Key"}));
    EXPECT_EQ(ui.InventoryCells.size(), 16u);
}

TEST_F(Inventory, ItemsCombineInEitherOrder) {
    struct Case {
        int pickUp, dropOn;
        const char* used;
        const char* kept;
    };
    // In the first case the lamp leaves slot 1 and the oil can slides into it; in the second the
    // oil can is dropped on the lamp. Either way the result is appended and the used item is
    // removed.
    const Case cases[] = {{1, 1, "Lamp", "Oil_Can"}, {2, 1, "Oil_Can", "Lamp"}};
    for (const Case& c : cases) {
        GameUI story{SmallStory()};
        story.GrantItems("G_Key;G_Lamp;G_Oil_Can", false);
        story.ClickInventorySlot(c.pickUp);
        // A full second between clicks keeps the drop from being read as a double click.
        clock.clock().AdvanceMilliseconds(1000);
        story.ClickInventorySlot(c.dropOn);
        EXPECT_EQ(story.LastCombineResult, "Lit_Lamp");
        EXPECT_FALSE(story.HandHoldsItem());
        EXPECT_EQ(HeldNames(story), (Names{"Key", c.kept, "Lit_Lamp"})) << c.used << " dropped on " << c.kept;
        EXPECT_FALSE(story.HasItem(c.used));
        EXPECT_EQ(services.voiced.back(), Line("hginventorysuccess%daa", 2) + " by Tobin");
    }
    EXPECT_TRUE(services.said.empty());
}

TEST_F(Inventory, AFailedCombinationPutsTheItemBackWithoutLosingAnother) {
    ui.GrantItems("G_Key;G_Lamp;G_Oil_Can;G_Coin1", false);
    SlowClick(1);  // the lamp; the oil can moves into its slot
    // Slot 0 holds the key, which does not pair with the lamp. The failure line goes to said, not
    // voiced, and the lamp returns to index 1.
    ui.ClickInventorySlot(0);
    EXPECT_EQ(services.said, Names{Line("hginventoryfail%daa", 2)});
    EXPECT_FALSE(ui.HandHoldsItem());
    EXPECT_EQ(HeldNames(ui), (Names{"Key", "Lamp", "Oil_Can", "Coin1"}));
}

TEST_F(Inventory, ADoubleClickUsesAnItemByItself) {
    // In the middle of the grid (the next item moves under the second click) and at its end.
    for (const Names& before : {Names{"Key", "Envelope", "Lamp"}, Names{"Key", "Envelope"}}) {
        GameUI story{SmallStory()};
        for (const auto& name : before) story.GrantItems("G_" + name, false);
        // The clicks are 400 ms apart, still a double click. The envelope yields both Letter and
        // Photo.
        story.ClickInventorySlot(1);
        clock.clock().AdvanceMilliseconds(400);
        story.ClickInventorySlot(1);
        EXPECT_FALSE(story.HandHoldsItem());
        EXPECT_FALSE(story.HasItem("Envelope"));
        EXPECT_TRUE(story.HasItem("Letter"));
        EXPECT_TRUE(story.HasItem("Photo"));
        clock.clock().AdvanceMilliseconds(1000);
    }
    // The letter is evidence: only the photograph's line is spoken.
    EXPECT_EQ(services.voiced.size(), 2u);
    EXPECT_TRUE(services.said.empty());
}

TEST_F(Inventory, ADoubleClickOnAnItemWithNoUseOnlyPicksItUpAndPutsItBack) {
    for (const Names& before : {Names{"Key", "Lamp", "Oil_Can"}, Names{"Key", "Lamp"}}) {
        GameUI story{SmallStory()};
        for (const auto& name : before) story.GrantItems("G_" + name, false);
        story.ClickInventorySlot(1);
        clock.clock().AdvanceMilliseconds(200);
        story.ClickInventorySlot(1);
        EXPECT_FALSE(story.HandHoldsItem());
        EXPECT_EQ(HeldNames(story), before);
        clock.clock().AdvanceMilliseconds(1000);
    }
    EXPECT_TRUE(services.said.empty());
}

TEST_F(Inventory, ASlowSecondClickOrAnOverlaidSlotIsNoDoubleClick) {
    ui.GrantItems("G_Key;G_Envelope;G_Lamp", false);
    ui.ClickInventorySlot(1);
    clock.clock().AdvanceMilliseconds(401);
    // Once the envelope is lifted the lamp slides into slot 1, so this late click drops the
    // envelope on it and the failed pair is said once.
    ui.ClickInventorySlot(1);  // the envelope meets the lamp: no such pair
    EXPECT_EQ(HeldNames(ui), (Names{"Key", "Envelope", "Lamp"}));
    EXPECT_EQ(services.said.size(), 1u);

    clock.clock().AdvanceMilliseconds(1000);
    // A slot marked as overlaid turns the double click into a plain pick-up and put-down, so the
    // envelope does not open.
    services.overlaySlot = 2;
    DoubleClick(2);  // picks the lamp up and puts it down again
    EXPECT_EQ(HeldNames(ui), (Names{"Key", "Envelope", "Lamp"}));
    services.overlaySlot = 1;
    DoubleClick(1);
    EXPECT_FALSE(ui.HasItem("Letter"));
}

TEST_F(Inventory, PackagesOpenAndPuzzleBoxesStartTheirScreen) {
    ui.GrantItems("G_Key;G_Parcel;G_Box", false);
    // The parcel opens into a compass appended at the end, and that compass is the one voiced gain
    // here.
    DoubleClick(1);
    EXPECT_FALSE(ui.HasItem("Parcel"));
    EXPECT_FALSE(ui.HandHoldsItem());
    EXPECT_EQ(HeldNames(ui), (Names{"Key", "Box", "Compass"}));
    EXPECT_EQ(services.voiced.size(), 1u);  // the compass is announced

    ui.ClickInventorySlot(1);
    clock.clock().AdvanceMilliseconds(100);
    // A double click on the box starts its puzzle and leaves the box in hand. The test then plays
    // the solved puzzle by removing it with an L_ list, which also empties the hand.
    ui.ClickInventorySlot(1);
    EXPECT_EQ(services.puzzles, Names{"Box"});
    EXPECT_EQ(ui.HandItem.name, "Box");  // the puzzle takes it when it is solved
    ui.GrantItems("L_" + ui.HandItem.name + ";G_Coin1");
    EXPECT_FALSE(ui.HasItem("Box"));
    EXPECT_FALSE(ui.HandHoldsItem());
}

TEST_F(Inventory, TheHandItemReturnsToItsSlot) {
    ui.GrantItems("G_Key;G_Lamp;G_Oil_Can", false);
    SlowClick(1);
    ui.ReturnHandItem();
    EXPECT_FALSE(ui.HandHoldsItem());
    EXPECT_EQ(HeldNames(ui), (Names{"Key", "Lamp", "Oil_Can"}));
}

TEST_F(Inventory, PicturesComeFromTheItemRows) {
    platform::MessageCapture messages;
    ui.GrantItems("G_Lamp", false);
    EXPECT_EQ(ui.ItemPicture("Lamp"), "UI\\ItemTexture\\Lamp.tga");
    EXPECT_EQ(ui.ItemPicture("Compass"), "UI\\ItemTexture\\Compass.tga");
    EXPECT_EQ(ui.ItemPicture("itemBlank"), "UI\\ItemTexture\\itemBlank.tga");
    EXPECT_TRUE(messages.Texts().empty());
    // An unknown item yields no picture and posts the message shown, as written.
    EXPECT_EQ(ui.ItemPicture("Nothing"), std::nullopt);
    EXPECT_EQ(messages.Texts(), Names{"can not fide item Nothing"});
}

TEST_F(Inventory, ANewGameEmptiesTheHeldState) {
    ui.GrantItems("G_Key;G_Lamp", false);
    ui.GrantClues("G_GateOpen");
    ui.Diary = {"day one", "we arrived"};
    SlowClick(0);
    // The reset also drops the item in hand, the clues and the diary, and shrinks the grid back to
    // its 16-slot minimum.
    ui.ClearHeldState();
    EXPECT_FALSE(ui.HasItem("Key"));
    EXPECT_FALSE(ui.HasItem("Lamp"));
    EXPECT_FALSE(ui.HasClue("GateOpen"));
    EXPECT_TRUE(ui.Diary.empty());
    EXPECT_EQ(ui.InventoryCells.size(), 16u);
}

TEST(TimeRandom, DrawsWhatTheCRuntimeDrawsAfterSeedingWithTheGameTime) {
    EXPECT_EQ(story::FirstRandomAfterSeed(0), 38);
    EXPECT_EQ(story::FirstRandomAfterSeed(1), 41);
    platform::ScopedManualClock clock(0.0, 123456);
    // RandomFromTime seeds with the manual clock's time, so it equals the first draw after seeding
    // with that same value.
    EXPECT_EQ(story::RandomFromTime(), story::FirstRandomAfterSeed(123456));
}

}  // namespace
}  // namespace storytest
