/*
 * Tests the act list. It parses the bracketed form and the comma form, and checks what damaged or
 * cut input leaves along with the "Load Error!" message. It also loads scene.txt from a fixture's
 * folder with each kind of line ending, reads back what WriteActList writes, and finds acts by
 * scene name.
 */
#include <gtest/gtest.h>

#include "Scene/ActList.h"
#include "SceneFixture.h"
#include "platform/sys/Message.h"

namespace {

TEST(ActList, TokensMakeActs) {
    // The second act is given in the comma-separated form without brackets, and its empty SPEED
    // group leaves no speeds.
    const auto acts = ParseActList(
        "ACTNUM = \"2\"\n"
        "<Arrival DialogFile\\Arrival.csv>\n"
        "  <Gate.xwf> <Hall.xwf>\n"
        "  <SPEED> <Rowan 1 30 150 4> <Tobin 0 25 140 0> <\\SPEED>\n"
        "<\\Arrival>\n"
        "Study,Study.csv,Study.xwf,SPEED,\\SPEED,end");
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0]->actName, "Arrival");
    EXPECT_EQ(acts[0]->dialogueFile, "DialogFile\\Arrival.csv");
    EXPECT_EQ(acts[0]->scenes, (std::vector<std::string>{"Gate.xwf", "Hall.xwf"}));
    EXPECT_EQ(acts[0]->speeds.at("Rowan"), (std::array<int, 4>{1, 30, 150, 4}));
    EXPECT_EQ(acts[0]->speeds.at("Tobin")[2], 140);
    EXPECT_EQ(acts[1]->scenes, std::vector<std::string>{"Study.xwf"});
    EXPECT_TRUE(acts[1]->speeds.empty());
}

TEST(ActList, DamagedLists) {
    platform::MessageCapture messages;
    // A header word other than ACTNUM yields no acts and exactly one message.
    EXPECT_TRUE(ParseActList("ACTS 1 A a.csv A.xwf SPEED \\SPEED end").empty());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Load Error!"});

    // Cut short: what was read of the act stays; a half speed group is dropped.
    const auto cut = ParseActList("ACTNUM 2 A a.csv A.xwf B.xwf SPEED Rowan 1 2 3 4 Tobin 5");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0]->scenes.size(), 2u);
    // Only Rowan's full group of four numbers is kept; Tobin's single number is dropped.
    EXPECT_EQ(cut[0]->speeds.size(), 1u);
    // A header with nothing after it yields no acts.
    EXPECT_TRUE(ParseActList("ACTNUM").empty());
}

TEST(ActList, AFileWithoutFinalLineBreakKeepsItsLastToken) {
    scenetest::SceneFixture fixture;
    // No ending, LF and CRLF must all leave the final "end" token readable, so the act is still
    // closed.
    for (const char* ending : {"", "\n", "\r\n"}) {
        fixture.WriteText("scene.txt", std::string("ACTNUM 1 A a.csv A.xwf SPEED \\SPEED end") + ending);
        LoadActList();
        ASSERT_EQ(g_Acts.size(), 1u) << "ending " << ending;
        EXPECT_EQ(g_Acts[0]->scenes, std::vector<std::string>{"A.xwf"});
    }
}

TEST(ActList, WrittenListsReadBackAndActsAreFoundByWorldFile) {
    scenetest::SceneFixture fixture;
    const std::vector<Act> acts = {{"One.csv", {"Gate.xwf", "Hall.xwf"}, "One", {{"Rowan", {0, 30, 150, 0}}}},
                                   {"Two.csv", {"Study.xwf"}, "Two", {}}};
    fixture.WriteText("scene.txt", WriteActList(acts));
    LoadActList();
    ASSERT_EQ(g_Acts.size(), 2u);
    // Whole-act equality, so every field written must read back unchanged.
    EXPECT_EQ(*g_Acts[0], acts[0]);
    EXPECT_EQ(*g_Acts[1], acts[1]);

    // A scene is found by its name with or without ".xwf".
    EXPECT_EQ(FindActOfScene("Hall"), g_Acts[0].get());
    EXPECT_EQ(FindActOfScene("Hall.xwf"), g_Acts[0].get());
    EXPECT_EQ(FindActOfScene("Study"), g_Acts[1].get());
    EXPECT_EQ(FindActOfScene("hall"), nullptr);  // names compare exactly
    EXPECT_EQ(FindActOfScene("Attic"), nullptr);

    g_pCurrentAct = g_Acts[1].get();
    LoadActList();  // the old acts are gone, so no act is current any more
    EXPECT_EQ(g_pCurrentAct, nullptr);
}

}  // namespace
