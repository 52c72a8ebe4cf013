#include <gtest/gtest.h>

#include <set>

#include "DialogueTesting.h"
#include "story/TimeRandom.h"

namespace storytest {
namespace {

// The warden at the gate: a greeting with three questions, one behind the key, one in a
// sub-menu with the farewell; answers grant a clue and an item; a line fires an event.
std::vector<Line> WardenLines() {
    return {
        {"W1", {{"Speaker", "Warden"}, {kText, "Evening, lads."}, {"select_1", "Q1"}, {"select_2", "Q2"}, {"select_3", "QM"}}},
        {"Q1", {{"Speaker", "Rowan"}, {kText, "Who are you?"}, {"jumpto", "A1"}}},
        {"A1", {{"Speaker", "Warden"}, {kText, "The warden."}, {"clue_1", "G_MetWarden"}, {"camera", "GateCam"}}},
        {"Q2", {{"Speaker", "Rowan"}, {kText, "About this key."}, {"itemevent", "H_Key"}, {"jumpto", "A2"}}},
        {"A2", {{"Speaker", "Warden"}, {kText, "Keep it."}, {"item_1", "G_Lamp"}, {"eventname", "OpenGate"}}},
        {"QM", {{kText, "Other questions."}, {"select_1", "Q3"}, {"select_2", "BYE"}}},
        {"Q3", {{"Speaker", "Tobin"}, {kText, "Nice weather?"}, {"jumpto", "A3"}}},
        {"A3", {{"Speaker", "Warden"}, {kText, "Indeed."}, {"jumpto", "W1"}}},
        {"BYE", {{kText, "#Goodbye."}, {"jumpto", "BYE2"}}},
        {"BYE2", {{"Speaker", "Rowan"}, {kText, "See you later."}}},
        {"hgnotalk1aa", {{"Speaker", "Rowan"}, {kText, "She has nothing more to say."}}},
        {"hgnotalk2aa", {{"Speaker", "Rowan"}, {kText, "He has nothing more to say."}}},
    };
}

class Warden : public ConversationTest {
protected:
    Warden() {
        Load(WardenLines());
        ui.conversation.rules.speakerToNpc["Warden"] = "NPC_Warden";
        ui.conversation.rules.npcIsMale["NPC_Warden"] = true;
    }
    // Says W1 and lets the silent greeting run out into its menu.
    void GreetAndWaitForMenu() {
        Say("W1");
        Run(1100);
    }
    int Row(const std::string& id) { return *Talk().Table().FindRow(id); }
};

// Redirects by the item and clue conditions of a line: one redirection only.
TEST_F(ConversationTest, LinesAreRedirectedByTheirItemAndClueConditions) {
    struct Case {
        const char* what;
        bool holdsKey;
        bool metWarden;
        const char* said;  // the line on screen; "" when nothing is said
    };
    const Case cases[] = {
        {"both hold: the line itself", true, true, "Line."},
        {"the clue fails: c_jumpto, whose own conditions are not tested", true, false, "Clue target."},
        {"the item fails: i_jumpto", false, true, "Item target."},
        {"both fail: no_jumpto", false, false, "Neither."},
    };
    for (const Case& c : cases) {
        ui.ClearHeldState();
        if (c.holdsKey) ui.GrantItems("G_Key", false);
        if (c.metWarden) ui.GrantClues("G_MetWarden");
        Load({{"L", {{kText, "Line."}, {"itemevent", "H_Key"}, {"clueevent", "H_MetWarden"}, {"i_jumpto", "IT"},
                     {"c_jumpto", "CT"}, {"no_jumpto", "NT"}}},
              {"IT", {{kText, "Item target."}}},
              {"CT", {{kText, "Clue target."}, {"itemevent", "N_Key"}}},
              {"NT", {{kText, "Neither."}}}});
        Say("L");
        EXPECT_EQ(LineOnScreen(), c.said) << c.what;
        EXPECT_TRUE(Talk().TakesClicks()) << c.what;
        Run(1100);
        Run(1100);
        EXPECT_FALSE(Talking()) << c.what;
    }
}

TEST_F(ConversationTest, AnEmptyRedirectEndsTheConversationQuietly) {
    Load({{"L", {{kText, "Line."}, {"clueevent", "H_MetWarden"}}}});
    Say("L");
    EXPECT_TRUE(Talk().state.finishing);
    EXPECT_FALSE(Heard("L"));
    Run(1100);
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(ui.hud.SubtitlesInView());
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(ConversationTest, AMissingLineIsReportedAndNothingIsSaid) {
    Load({{"L", {{kText, "Line."}}}});
    Say("NOPE");
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"can not find dlg NOPE"});
    EXPECT_EQ(Talk().FindLineRow("NOPE"), -1);
    Run(1100);
    EXPECT_FALSE(Talking());
}

// Of three ids one is picked at random; a pick that cannot be said falls back to the others.
TEST_F(ConversationTest, ARandomPickAmongThreeFallsBackToTheOthers) {
    Load({{"R1", {{kText, "One."}}}, {"R2", {{kText, "Two."}, {"clueevent", "H_MetWarden"}}}, {"R3", {{kText, "Three."}}}});
    std::set<std::string> said;
    std::set<int> picks;
    for (int attempt = 0; attempt < 200 && picks.size() < 3; ++attempt) {
        Wait(7);
        const int pick = story::RandomFromTime() % 3;
        picks.insert(pick);
        Say("R1;R2;R3");
        const std::string line = LineOnScreen();
        said.insert(line);
        const std::set<std::string> expected = pick == 0   ? std::set<std::string>{"One."}
                                               : pick == 2 ? std::set<std::string>{"Three."}
                                                           : std::set<std::string>{"One.", "Three."};
        EXPECT_TRUE(expected.contains(line)) << pick << " said " << line;
        Run(1100);
        Run(1100);
        ASSERT_FALSE(Talking());
    }
    EXPECT_EQ(picks.size(), 3u);
    EXPECT_EQ(said, (std::set<std::string>{"One.", "Three."}));
}

TEST_F(Warden, ALineShowsWithItsSpeakerAndGrantsAsItStarts) {
    Say("Q1");
    EXPECT_TRUE(Talking());
    EXPECT_TRUE(ui.hud.SubtitlesInView());
    EXPECT_EQ(LineOnScreen(), "Who are you?");
    EXPECT_EQ(SpeakerOnScreen(), "Rowan:");
    EXPECT_TRUE(Heard("Q1"));
    // The next line is prepared while this one shows.
    EXPECT_EQ(Talk().state.currentRow, Row("A1"));
    EXPECT_FALSE(ui.HasClue("MetWarden"));

    Run(900);
    EXPECT_EQ(LineOnScreen(), "Who are you?");  // a silent line shows for a second
    Run(200);
    EXPECT_EQ(LineOnScreen(), "The warden.");
    EXPECT_EQ(Talk().state.currentLineId, "A1");
    EXPECT_TRUE(ui.HasClue("MetWarden"));
    EXPECT_EQ(links_.cameras, std::vector<std::string>{"GateCam"});
    // A1 offers no questions: the conversation ends after it and the subtitles leave.
    EXPECT_TRUE(Talk().state.finishing);
    Run(1100);
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(ui.hud.SubtitlesInView());
}

TEST_F(Warden, TheMenuOffersSelectOneFirstAndFlattensTheSubMenu) {
    GreetAndWaitForMenu();
    EXPECT_TRUE(Talk().state.menuShown);
    // Without the key Q2 is left out; the farewell shows the words of the line it leads to.
    EXPECT_EQ(ChoicesOnScreen(), (std::vector<std::string>{"Who are you?", "Nice weather?", "See you later."}));
    EXPECT_TRUE(Heard("BYE2"));
    EXPECT_FALSE(Heard("BYE"));
    EXPECT_EQ(SpeakerOnScreen(), "Rowan:");
    EXPECT_FALSE(ui.hud.SubtitleDialog().GetStatic(hud::kLineText)->GetVisible());
    // The menu waits for the player.
    Run(5000);
    EXPECT_TRUE(Talk().state.menuShown);
}

TEST_F(Warden, TheKeyOpensItsQuestionAndTheFarewellFallsOut) {
    ui.GrantItems("G_Key", false);
    GreetAndWaitForMenu();
    EXPECT_EQ(ChoicesOnScreen(), (std::vector<std::string>{"Who are you?", "About this key.", "Nice weather?"}));
}

TEST_F(Warden, AChosenQuestionIsAnsweredAndHeardTopicsAreNoLongerOffered) {
    GreetAndWaitForMenu();
    Wait(600);
    Talk().ClickChoice(0);
    EXPECT_EQ(LineOnScreen(), "The warden.");
    EXPECT_TRUE(Heard("Q1"));
    EXPECT_TRUE(Heard("A1"));
    Run(1100);
    Run(1100);
    EXPECT_FALSE(Talking());

    // Talking again: Q1 and its answer were heard, so the topic is gone.
    GreetAndWaitForMenu();
    EXPECT_EQ(ChoicesOnScreen(), (std::vector<std::string>{"Nice weather?", "See you later."}));
}

TEST_F(Warden, TheFarewellEndsTheConversation) {
    GreetAndWaitForMenu();
    Wait(600);
    Talk().ClickChoice(1);  // "Nice weather?" leads back to the greeting
    EXPECT_EQ(LineOnScreen(), "Indeed.");
    Run(1100);
    EXPECT_EQ(LineOnScreen(), "Evening, lads.");
    Run(1100);
    ASSERT_EQ(ChoicesOnScreen().back(), "See you later.");
    Wait(600);
    Talk().ClickChoice(2);
    EXPECT_EQ(LineOnScreen(), "See you later.");
    Run(1100);
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(ui.hud.SubtitlesInView());
}

TEST_F(Warden, AChoiceRightAfterASkipClickIsIgnored) {
    Say("W1");
    Wait(100);
    Talk().Click();  // skips the greeting: the menu shows at once
    ASSERT_TRUE(Talk().state.menuShown);
    Wait(400);
    Talk().ClickChoice(0);
    EXPECT_TRUE(Talk().state.menuShown);
    EXPECT_FALSE(Heard("Q1"));
    // A click on the menu itself is the choice lines': it neither skips nor renews the guard.
    Wait(101);
    Talk().Click();
    EXPECT_TRUE(Talk().state.menuShown);
    EXPECT_EQ(ChoicesOnScreen().size(), 3u);
    Talk().ClickChoice(0);
    EXPECT_EQ(LineOnScreen(), "The warden.");
}

TEST_F(Warden, ALineWithAnEventEndsTheConversationWhenItMovesOn) {
    ui.GrantItems("G_Key", false);
    GreetAndWaitForMenu();
    Wait(600);
    Talk().ClickChoice(1);
    EXPECT_EQ(LineOnScreen(), "Keep it.");
    EXPECT_TRUE(ui.HasItem("Lamp"));
    EXPECT_TRUE(links_.events.empty());
    Run(1100);
    EXPECT_EQ(links_.events, std::vector<std::string>{"OpenGate"});
    EXPECT_FALSE(Talking());
    // The event is heard once: the next conversation does not fire it again.
    Say("BYE2");
    Run(2500);
    EXPECT_EQ(links_.events, std::vector<std::string>{"OpenGate"});
}

TEST_F(Warden, TopicExhaustion) {
    struct Case {
        const char* what;
        std::vector<std::string> heard;
        const char* topic;
        bool farewellCounts;
        bool exhausted;
    };
    const Case cases[] = {
        {"an unheard line", {}, "Q1", false, false},
        {"a heard question whose answer was not heard", {"Q1"}, "Q1", false, false},
        {"a question and its answer heard", {"Q1", "A1"}, "Q1", false, true},
        {"generic brother lines never", {"hgnotalk1aa"}, "hgnotalk1aa", true, false},
        {"a heard farewell counts only when asked to", {"BYE", "BYE2"}, "BYE", false, false},
        {"... and then it does", {"BYE", "BYE2"}, "BYE", true, true},
        // The greeting leads to every topic whose conditions hold (Q2 needs the key).
        {"a greeting with an unheard topic", {"W1", "Q1", "A1", "Q3", "A3"}, "W1", true, false},
        {"a greeting whose topics were all heard", {"W1", "Q1", "A1", "Q3", "A3", "BYE", "BYE2"}, "W1", true, true},
        {"... but not while farewells do not count", {"W1", "Q1", "A1", "Q3", "A3", "BYE", "BYE2"}, "W1", false, false},
        // A3 leads back to the greeting, which is visited already: no endless loop.
        {"a loop back to a visited line", {"W1", "Q1", "A1", "Q3", "A3", "BYE", "BYE2"}, "Q3", true, true},
    };
    for (const Case& c : cases) {
        g_HeardLines.clear();
        for (const std::string& id : c.heard) g_HeardLines[id] = 1;
        EXPECT_EQ(Talk().IsTopicExhausted(Row(c.topic), c.farewellCounts), c.exhausted) << c.what;
    }
}

TEST_F(Warden, ATalkEventWithNothingNewSaysTheBrothersLine) {
    for (const char* id : {"W1", "Q1", "A1", "Q3", "A3", "BYE", "BYE2"}) g_HeardLines[id] = 1;
    g_HeardLines["hgnotalk2aa"] = 1;
    TalkEvent({"W1", "", "", "", ""});
    EXPECT_EQ(LineOnScreen(), "He has nothing more to say.");
    EXPECT_TRUE(Heard("hgnotalk2aa"));

    Run(2500);
    ui.conversation.rules.npcIsMale["NPC_Warden"] = false;
    TalkEvent({"W1", "", "", "", ""});
    EXPECT_EQ(LineOnScreen(), "She has nothing more to say.");
}

TEST_F(Warden, TheTalkEventsEndActionsRunWhenTheConversationEnds) {
    TalkEvent({"Q1", "", "G_GateOpen", "G_Key", "AfterTalk"});
    EXPECT_FALSE(ui.HasClue("GateOpen"));
    Run(1100);
    Run(1100);
    EXPECT_FALSE(Talking());
    EXPECT_TRUE(ui.HasClue("GateOpen"));
    EXPECT_TRUE(ui.HasItem("Key"));
    EXPECT_EQ(links_.events, std::vector<std::string>{"AfterTalk"});
    // A used-up talk event keeps its end actions but says nothing.
    TalkEvent({"Q1", "", "", "", "Again"}, true);
    EXPECT_FALSE(Talking());
    EXPECT_EQ(Talk().state.endEvent, "Again");
}

TEST_F(Warden, WithAPartnerTheBrothersTurnBeforeTheFirstLine) {
    TalkEvent({"W1", "NPC_Warden", "", "", ""});
    EXPECT_TRUE(Talking());
    EXPECT_FALSE(Talk().TakesClicks());
    EXPECT_EQ(Talk().state.pendingFirstLine, "W1");
    // Nobody to turn here: the line follows on the next frame.
    Run(10);
    EXPECT_EQ(LineOnScreen(), "Evening, lads.");
    EXPECT_TRUE(Talk().TakesClicks());
}

TEST(LineExpression, FirstSecondAndFinalMotions) {
    struct Case {
        const char* cell;
        LineExpression parts;
    };
    const Case cases[] = {
        {"", {}},
        {"Nod", {"Nod", "", ""}},
        {"Nod@Talk", {"Nod", "Talk", ""}},
        {"Nod@Talk$Idle", {"Nod", "Talk", "Idle"}},
        {"Nod$Idle", {"Nod", "", "Idle"}},
        {"@Talk", {"", "Talk", ""}},
        {"$Idle", {"", "", "Idle"}},
        {"@$Idle", {"", "", "Idle"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLineExpression(c.cell), c.parts) << c.cell;
}

TEST_F(Warden, HeardVariantsMarkTheirBaseAndPreHeardLinesAreHeardAfterALoad) {
    Talk().rules.variantBase["Q1y"] = "Q1";
    Talk().rules.preHeard = {"Q3", "A3"};
    Load(WardenLines());
    EXPECT_TRUE(Heard("Q3"));
    EXPECT_TRUE(Heard("A3"));
    Talk().MarkLineHeard(Row("Q1"));
    EXPECT_TRUE(Heard("Q1"));
    Load({{"Q1y", {{kText, "Who are you, then?"}}}});
    g_HeardLines.erase("Q1");
    Talk().MarkLineHeard(1);
    EXPECT_TRUE(Heard("Q1y"));
    EXPECT_TRUE(Heard("Q1"));
}

}  // namespace
}  // namespace storytest
