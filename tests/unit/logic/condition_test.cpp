/*
 * Checks how CCondition::Holds and CheckConditions answer against a GameUI built from two small
 * story tables, and how animation clue and item conditions follow the game's own GameUI once the
 * evaluators are installed. StoryWithKeyInHand grants a clue and two items, then puts the key in
 * the hand, so hand-versus-inventory cases can be tested. BrothersSource swaps the global
 * brothers-state source for one scope so UserCondition sees a fixed state. The animation test
 * changes g_DataDir and the global evaluators, and puts all of them back at its end.
 */
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "logic/Condition.h"
#include "media/Animation2D.h"
#include "story/GameUI.h"

namespace {

// Clues and items sit in separate tables, which lets the cases check that an item name such as
// Lamp never satisfies a clue condition.
story::StoryTables KeyStoryTables() {
    story::StoryTables tables;
    tables.clues = {{"GateOpen", "The gate is open.", ""}, {"MetWarden", "", ""}};
    tables.items = {{"Lamp", "", "", "Lamp.tga"}, {"Key", "", "", "Key.tga"}};
    return tables;
}

// Holds the clue "GateOpen", the item "Lamp" in the inventory and "Key" in the hand.
void HoldKeyInHand(GameUI& ui) {
    // The first character is the action and the name starts at the third, so this grants the clue
    // GateOpen.
    ui.GrantClues("G_GateOpen");
    // Lamp and Key go to the inventory in this order, which is why slot 1 on the next line holds
    // the key.
    ui.GrantItems("G_Lamp;G_Key", false);
    ui.ClickInventorySlot(1);  // picks up the key
}

// A GameUI is bound to its HUD and cannot be copied, so each test makes its own in place.
struct StoryWithKeyInHand {
    // Member initializers run before the constructor body, so ui is fully built from the tables
    // before HoldKeyInHand touches it.
    StoryWithKeyInHand() { HoldKeyInHand(ui); }
    GameUI ui{KeyStoryTables()};
};

class BrothersSource {
public:
    // The lambda captures the state by copy, so it outlives the constructor argument; the source
    // it replaces is kept in previous_.
    explicit BrothersSource(BrothersState state) : previous_(SetBrothersStateSource([state] { return state; })) {}
    // Restoring in the destructor keeps one case's fixed state from leaking into later cases or
    // tests.
    ~BrothersSource() { SetBrothersStateSource(std::move(previous_)); }

private:
    BrothersStateSource previous_;
};

TEST(Condition, ClueAndItemExpressionsTestTheirOwnStores) {
    const StoryWithKeyInHand story;
    const GameUI& ui = story.ui;
    // The cases below rely on the key being in the hand rather than in the inventory.
    ASSERT_EQ(ui.HandItem.name, "Key");
    struct Case {
        const char* kind;
        const char* value;
        bool holds;
    };
    // An empty expression holds; N_Oil_Can is true because no such item is held, so that OR holds
    // even though H_GateOpen names a clue; kinds other than the three condition kinds hold
    // whatever their text.
    const Case cases[] = {
        {"ClueCondition", "", true},
        {"ClueCondition", "H_GateOpen", true},
        {"ClueCondition", "N_GateOpen", false},
        {"ClueCondition", "H_GateOpen&N_MetWarden", true},
        {"ClueCondition", "H_Lamp", false},  // items are not clues
        {"ItemCondition", "", true},
        {"ItemCondition", "H_Lamp&H_Key", true},  // the hand counts as held
        {"ItemCondition", "N_Key", false},        // and "not held" is false for the hand item
        {"ItemCondition", "N_Oil_Can|H_GateOpen", true},
        {"ItemCondition", "H_GateOpen", false},
        {"GetClue", "G_Anything", true},  // result keys stored as conditions never block
        {"NextEvent", "x", true},
    };
    for (const Case& c : cases) {
        // The extra parentheses keep the commas of the braced initializer from splitting the macro
        // arguments.
        EXPECT_EQ((CCondition{c.kind, c.value}.Holds(ui)), c.holds) << c.kind << " " << c.value;
    }
}

TEST(Condition, UserConditionTestsWhoLeadsAndWhoFollows) {
    struct Case {
        BrothersState brothers;
        bool rowan, tobin, all;
    };
    // Each state is two pairs of flags; the trailing comments name the situation each pair
    // encodes, and only the first case makes All hold.
    const Case cases[] = {
        {{{true, false}, {false, true}}, false, false, true},   // team, Rowan leading
        {{{true, false}, {false, false}}, true, false, false},  // Rowan alone
        {{{false, false}, {true, false}}, false, true, false},  // Tobin alone
        {{{false, true}, {true, false}}, false, true, false},   // team, Tobin leading
    };
    // An empty-table GameUI is enough here, since the answers vary only with the installed
    // brothers state.
    const GameUI ui{story::StoryTables{}};
    for (const Case& c : cases) {
        // The source lives for one iteration; its destructor restores the previous source before
        // the next case installs its own.
        BrothersSource source(c.brothers);
        EXPECT_EQ((CCondition{"UserCondition", "Rowan"}.Holds(ui)), c.rowan);
        EXPECT_EQ((CCondition{"UserCondition", "Tobin"}.Holds(ui)), c.tobin);
        EXPECT_EQ((CCondition{"UserCondition", "All"}.Holds(ui)), c.all);
        // A name that is neither brother nor All holds in every state.
        EXPECT_TRUE((CCondition{"UserCondition", "Warden"}.Holds(ui)));
    }
}

// With no BrothersSource alive, the default source answers as the two brothers together: All holds
// and neither brother alone does.
TEST(Condition, WithoutACharacterSystemTheBrothersStandAsANewGameStarts) {
    const GameUI ui{story::StoryTables{}};
    EXPECT_TRUE((CCondition{"UserCondition", "All"}.Holds(ui)));
    EXPECT_FALSE((CCondition{"UserCondition", "Rowan"}.Holds(ui)));
    EXPECT_FALSE((CCondition{"UserCondition", "Tobin"}.Holds(ui)));
}

TEST(Condition, AnEventHoldsOnlyWhenEveryConditionHolds) {
    const StoryWithKeyInHand story;
    const GameUI& ui = story.ui;
    // An empty list holds.
    EXPECT_TRUE(CheckConditions({}, ui));
    // The GetItem entry is not a condition kind, so it does not block.
    EXPECT_TRUE(CheckConditions({{"ClueCondition", "H_GateOpen"}, {"ItemCondition", "H_Key"}, {"GetItem", "G_x"}}, ui));
    // Lamp is held, so N_Lamp fails and one failing condition fails the whole list.
    EXPECT_FALSE(CheckConditions({{"ClueCondition", "H_GateOpen"}, {"ItemCondition", "N_Lamp"}}, ui));
    // Under the default state Tobin is not alone, so the list fails even though the clue holds.
    EXPECT_FALSE(CheckConditions({{"UserCondition", "Tobin"}, {"ClueCondition", "H_GateOpen"}}, ui));
}

TEST(Condition, AnimationsShowByTheGamesClueAndItemConditions) {
    const std::filesystem::path previousData = g_DataDir;
    // A folder with no story data, so the reset game starts with nothing that satisfies
    // H_GateOpen.
    g_DataDir = std::filesystem::temp_directory_path() / "quillmoor_no_story_data";
    ResetGameState();
    // Links animation conditions to GetGameUI(); the two setters near the end undo this.
    InstallAnimationConditionEvaluators();
    Animation2D animation;
    animation.clueCondition = "H_GateOpen";
    EXPECT_FALSE(AnimationConditionsHold(animation));
    // Clue and hand item are pushed straight into GameUI rather than granted, and the evaluators
    // still see them.
    GetGameUI().ClueCells.push_back({"GateOpen", "The gate is open.", ""});
    GetGameUI().HandItem = {"Key", "", "", "Key.tga"};
    EXPECT_TRUE(AnimationConditionsHold(animation));
    // Both conditions must hold: the clue still does, but N_Key fails because Key is in the hand.
    animation.itemCondition = "N_Key";
    EXPECT_FALSE(AnimationConditionsHold(animation));
    // Empty evaluators come before the reset, so no later test evaluates animations against this
    // GameUI.
    SetClueConditionEvaluator({});
    SetItemConditionEvaluator({});
    ResetGameState();
    g_DataDir = previousData;
}

}  // namespace
