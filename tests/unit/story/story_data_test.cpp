// Clues, the journal, and GameUI's data read from a data folder (whole, missing or damaged).
#include <gtest/gtest.h>

#include "StoryTesting.h"
#include "app/state/GameState.h"
#include "media/AnimationFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/window/ReplayConditions.h"

namespace storytest {
namespace {

using Names = std::vector<std::string>;

std::vector<std::string> ClueNames(const GameUI& ui) {
    std::vector<std::string> names;
    for (const auto& clue : ui.ClueCells) names.push_back(clue.name);
    return names;
}

// One GameUI runs through the steps in order, so each expected list is what is owned after that
// step and every step before it.
TEST(Clues, GainedOnceFromTheTableAndLostWhole) {
    GameUI ui{SmallStory()};
    struct Step {
        const char* list;
        Names owned;
    };
    // "G_" entries grant and "L_" entries take away; the clue stays in the GameUI's list only
    // while granted, a repeated grant adds no second copy, and the empty list changes nothing.
    const Step steps[] = {
        {"G_GateOpen", {"GateOpen"}},
        {"G_GateOpen;G_Unknown;H_MetWarden;;", {"GateOpen"}},  // owned already; not in the table; not a grant
        {"G_MetWarden", {"GateOpen", "MetWarden"}},
        {"L_GateOpen;L_Unknown", {"MetWarden"}},
        {"", {"MetWarden"}},
    };
    for (const Step& step : steps) {
        ui.GrantClues(step.list);
        EXPECT_EQ(ClueNames(ui), step.owned) << step.list;
    }
    // The clue lost above comes back at the end of the list with its whole table row, statement
    // and remark included, not just the name.
    ui.GrantClues("G_GateOpen");
    EXPECT_EQ(ui.ClueCells.back(), (story::ClueRow{"GateOpen", "The gate is open.", "act 1"}));
    EXPECT_TRUE(ui.HasClue("GateOpen"));
    // HasClue matches the name with its letter case, so "gateopen" does not find "GateOpen".
    EXPECT_FALSE(ui.HasClue("gateopen"));
}

TEST(Journal, CaseNotesAndQuestsFromTheirTables) {
    // The first line, "note", is the header; the quoted row comes back without its quotes, with
    // the comma inside kept.
    const auto notes = story::ParsePlainTable(platform::Utf8ToUtf16Le("note\r\nThe gate was locked.\r\n\"Oil, not water.\"\r\n", true), {});
    EXPECT_EQ(story::ParseCaseNotes(notes.table), (Names{"The gate was locked.", "Oil, not water."}));

    // This table has no header row. A row with a first column starts a quest (name, number, text,
    // more text); a row with an empty first column adds a step of three fields to the quest before
    // it. The first row comes before any quest.
    const auto quests = story::ParsePlainTable(
        platform::Utf8ToUtf16Le(",stray,,\r\nInside,1,Get inside,The gate\r\n,Find the key,planter,\r\n,Open the gate,,done\r\n"
                                "Light,2x,Light the hall,\r\n",
                                true),
        {});
    // Problems are collected here while the rest of the table still parses.
    std::vector<std::string> problems;
    const std::vector<story::Quest> parsed = story::ParseQuests(quests.table, problems);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (story::Quest{"Inside", 1, "Get inside", "The gate",
                                       {{{"Find the key", "planter", ""}}, {{"Open the gate", "", "done"}}}}));
    // "2x" in the number column still gives the number 2, and a quest with no step rows gets an
    // empty step list.
    EXPECT_EQ(parsed[1], (story::Quest{"Light", 2, "Light the hall", "", {}}));
    EXPECT_EQ(problems, Names{"line 1 is a content line before the first quest and is left out"});
}

// Each test gets its own temporary data folder as g_DataDir, with the game state reset on both
// sides, so the GameUI the test gets reads only what that test wrote.
class StoryDataFolder : public ::testing::Test {
protected:
    StoryDataFolder() {
        previousData_ = g_DataDir;
        g_DataDir = dir.path();
        // Reset after the switch, so the next GetGameUI reads the temporary folder.
        ResetGameState();
    }
    ~StoryDataFolder() override {
        // Reset while the temporary folder is still the data folder, then give back the folder
        // that was set before the test.
        ResetGameState();
        g_DataDir = previousData_;
    }

    // Writes every file GameUI reads, each in a form it accepts. The clue table goes to
    // "clue_NEW.csv", yet the next test finds its row and the log calls the file "Clue_new.csv",
    // so GameUI finds the file whatever its letter case.
    void WriteCompleteData() {
        dir.WriteUtf16("UI/Item_new.csv",
                       story::FormatPlainTable({{"itemname", "statement", "remark", "path"},
                                                {"Lamp", "An old lamp, dusty.", "", "Lamp.tga"},
                                                {"Oil_Can", "Oil.", "", "OilCan.tga"},
                                                {"Lit_Lamp", "It burns.", "", "LitLamp.tga"}}));
        dir.WriteUtf16("UI/clue_NEW.csv", story::FormatPlainTable({{"cluename", "statement", "remark"}, {"HallLit", "Light.", ""}}));
        dir.WriteUtf16("UI/ItemRules.csv", story::FormatPlainTable({{"rule", "itemname", "value"}, {"popuptext", "", "Got:"}}));
        // Each entry is four comma-separated names, and the list closes with "end".
        dir.WriteText("CombineList.txt", "Lamp,Oil_Can,Lit_Lamp,NULL\nend");
        dir.WriteUtf16("DCL.csv", "note\r\nFirst note\r\n");
        dir.WriteUtf16("quest.csv", "Q,3,Text,More\r\n,a,b,c\r\n");
        // The dialogue rules, the HUD's tables, its font and its pointer animation.
        dir.WriteUtf16("DialogFile/DialogueRules.csv", "rule,id,value\r\nnpc,NPC_Warden,1\r\n");
        dir.WriteUtf16("UI/Places.csv", "scene,place,music,condition\r\nGate,The Gate,gate.wav,\r\n");
        dir.WriteUtf16("UI/TimeOfDay.csv", "condition,text\r\n,Time: 08:30\r\n");
        dir.WriteUtf16("UI/TravelMap.csv", "button,place,condition,scene,camera,startpoint,x,y\r\n101,Gate,,Gate.gd,C1,P1,10,20\r\n");
        dir.WriteUtf16("UI/Phone.csv", "contact,condition,line,clues\r\nMaud,,1PM01,\r\n");
        dir.WriteBytes("2DOBJ/HudPointer.ani", WriteAnimationFile({}));
        std::filesystem::create_directories(dir.path() / "Font");
        // The copied font is what makes the log report the family name the next test checks.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.path() / "Font" / "vornt.ttf");
    }

    TempDataDir dir;

private:
    std::filesystem::path previousData_;
};

TEST_F(StoryDataFolder, GameUIReadsEveryTableOfTheDataFolder) {
    WriteCompleteData();
    RecordedServices services;
    // A manual clock, so the second click can be placed exactly one second after the first.
    platform::ScopedManualClock clock(0.0, 50000);
    platform::LogCapture log;
    GameUI& ui = GetGameUI();
    // GetGameUI hands back the same object on every call until the state is reset.
    EXPECT_EQ(&ui, &GetGameUI());
    EXPECT_EQ(ui.Tables().items.size(), 3u);
    EXPECT_EQ(ui.Tables().items[0].statement, "An old lamp, dusty.");
    EXPECT_EQ(ui.Tables().clues, (std::vector<story::ClueRow>{{"HallLit", "Light.", ""}}));
    EXPECT_EQ(ui.Tables().itemRules.popupLeadText, "Got:");
    EXPECT_EQ(ui.CaseNotes, Names{"First note"});
    ASSERT_EQ(ui.Quests.size(), 1u);
    EXPECT_EQ(ui.Quests[0].number, 3);
    // Nothing is missing or damaged: the only line says which font the HUD's font file holds.
    EXPECT_EQ(log.Lines().size(), 1u) << log.Lines().front();
    EXPECT_TRUE(log.Contains("registered: family \"DejaVu Sans\""));

    // Two clicks on slot 0, a second apart, end with Lamp gone, Oil_Can kept and Lit_Lamp added,
    // following the combination list's only entry. The popup starts with the "Got:" text from
    // ItemRules, then the new item's name, quoted, with its underscore shown as a space.
    ui.GrantItems("G_Lamp;G_Oil_Can", false);
    ui.ClickInventorySlot(0);
    clock.clock().AdvanceMilliseconds(1000);
    ui.ClickInventorySlot(0);
    EXPECT_EQ(HeldNames(ui), (Names{"Oil_Can", "Lit_Lamp"}));
    EXPECT_EQ(ui.PopupText, "Got:\n\"Lit Lamp \"");

    // The reset drops the items held, so the next GetGameUI starts with none.
    ResetGameState();
    EXPECT_FALSE(GetGameUI().HasItem("Oil_Can"));
}

// With nothing written, each of the six files is logged as unreadable and its table is left empty,
// but the GameUI is still made.
TEST_F(StoryDataFolder, MissingFilesLeaveEmptyTablesAndSayWhich) {
    platform::LogCapture log;
    GameUI& ui = GetGameUI();
    EXPECT_TRUE(ui.Tables().items.empty());
    EXPECT_TRUE(ui.Tables().combinations.empty());
    EXPECT_TRUE(ui.Quests.empty());
    for (const char* file : {"Item_new.csv: cannot be read", "Clue_new.csv: cannot be read", "ItemRules.csv: cannot be read",
                             "CombineList.txt: cannot be read", "DCL.csv: cannot be read", "quest.csv: cannot be read"}) {
        EXPECT_TRUE(log.Contains(file)) << file;
    }
    // With empty tables the grants add nothing, and the item grant names the item the table lacks.
    ui.GrantItems("G_Lamp");
    ui.GrantClues("G_HallLit");
    EXPECT_FALSE(ui.HasItem("Lamp"));
    EXPECT_FALSE(ui.HasClue("HallLit"));
    EXPECT_TRUE(log.Contains("the item table has no item \"Lamp\""));
}

TEST_F(StoryDataFolder, DamagedFilesAreReportedWithWhatIsWrong) {
    WriteCompleteData();
    // Saved as 8-bit text instead of UTF-16; a clue table with the wrong columns; an unknown rule.
    dir.WriteText("UI/Item_new.csv", "itemname,statement,remark,path\r\nLamp,x,,Lamp.tga\r\n");
    dir.WriteUtf16("UI/Clue_new.csv", "name,statement,remark\r\nHallLit,Light.,\r\n");
    dir.WriteUtf16("UI/ItemRules.csv", "rule,itemname,value\r\nsparkle,Lamp,\r\n");
    // The only entry lacks its fourth name, and the closing "end" is followed by a newline.
    dir.WriteText("CombineList.txt", "Lamp,Oil_Can,Lit_Lamp\nend\n");
    platform::LogCapture log;
    GameUI& ui = GetGameUI();
    EXPECT_TRUE(ui.Tables().items.empty());
    EXPECT_TRUE(log.Contains("Item_new.csv: it is not UTF-16 text"));
    EXPECT_TRUE(log.Contains("Clue_new.csv: no column \"cluename\" in the header"));
    EXPECT_TRUE(log.Contains("ItemRules.csv: line 2 has the unknown rule \"sparkle\""));
    EXPECT_TRUE(log.Contains("CombineList.txt: the last entry, from \"Lamp\" on, has 3 of its 4 names and is left out"));
    // The clue table still reads: its name column is first.
    EXPECT_EQ(ui.Tables().clues.size(), 1u);
}

// Each replay condition is looked up in the registry by name. Its factory takes exactly one name
// and binds a test that asks GetGameUI each time it runs, so tests bound before the grants see the
// grants when called afterwards.
TEST_F(StoryDataFolder, ReplayConditionsAskWhatThePlayerHolds) {
    WriteCompleteData();
    window::ConditionRegistry& registry = window::ReplayConditions();
    RegisterStoryReplayConditions();
    struct Case {
        const char* condition;
        bool holdsAtStart, holdsAfterGrants;
    };
    const Case cases[] = {
        {"clue", false, true}, {"noclue", true, false}, {"item", false, true}, {"noitem", true, false}};
    std::vector<window::ConditionTest> tests;
    for (const Case& c : cases) {
        const window::ConditionFactory* factory = registry.Find(c.condition);
        ASSERT_NE(factory, nullptr) << c.condition;
        // The two clue conditions are given the clue's name and the two item conditions the item's
        // name.
        const std::string name = std::string(c.condition).find("clue") != std::string::npos ? "HallLit" : "Lamp";
        const window::BoundCondition bound = (*factory)({name});
        ASSERT_TRUE(bound.error.empty());
        EXPECT_EQ(bound.test(), c.holdsAtStart) << c.condition;
        tests.push_back(bound.test);
        // No name, or two names, gives an error instead of a test.
        EXPECT_FALSE((*factory)({}).error.empty());
        EXPECT_FALSE((*factory)({"a", "b"}).error.empty());
    }
    GetGameUI().GrantClues("G_HallLit");
    GetGameUI().GrantItems("G_Lamp", false);
    for (size_t i = 0; i < tests.size(); ++i) EXPECT_EQ(tests[i](), cases[i].holdsAfterGrants) << cases[i].condition;
}

}  // namespace
}  // namespace storytest
