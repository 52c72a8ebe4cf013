/*
 * Checks how combination lists are read and searched. ParseCombineList splits text into groups of
 * four names, stops at "end" and reports problems. FindPair and FindSelfUse look entries up.
 * FormatCombineList's output is written to a temporary folder and read back through
 * ReadCombineList, which logs what is wrong with the file.
 */
#include <gtest/gtest.h>

#include "StoryTesting.h"
#include "platform/sys/Log.h"
#include "story/CombineList.h"

namespace story {
namespace {

TEST(CombineList, NamesAreTakenFourAtATimeUntilEnd) {
    struct Case {
        const char* text;
        std::vector<CombineEntry> entries;
        // The number of problem messages expected from the parse.
        size_t problems;
    };
    const Case cases[] = {
        {"Lamp,Oil_Can,Lit_Lamp,NULL\nend\n", {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}}, 0},
        // Any of , = < > tab, line feed, quote and space separate; runs of them count once.
        {"<Lamp = Oil_Can>\t\"Lit_Lamp\"  NULL\n<Envelope,y,Letter,Photo>\nend\nignored,after,the,end\n",
         {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}, {"Envelope", "y", "Letter", "Photo"}},
         0},
        {"end", {}, 0},
        {"Lamp,Oil_Can,Lit_Lamp,NULL\n", {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}}, 1},  // no "end"
        {"Lamp,Oil_Can,Lit_Lamp,NULL\nKey,Lock\nend\n", {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}}, 1},
        {"Lamp,Oil_Can,Lit_Lamp\n", {}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(ParseCombineList(c.text, problems), c.entries) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

TEST(CombineList, PairsMatchInEitherOrderAndSelfUsesByTheirY) {
    const std::vector<CombineEntry> entries = {
        {"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}, {"Oil_Can", "Lamp", "Greasy_Lamp", "NULL"}, {"Envelope", "y", "Letter", "Photo"}};
    // Both name orders find the same first entry, even though the second entry lists the pair the
    // other way round.
    for (const auto& [a, b] : {std::pair{"Lamp", "Oil_Can"}, std::pair{"Oil_Can", "Lamp"}}) {
        const CombineEntry* entry = FindPair(entries, a, b);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->result, "Lit_Lamp");  // the first entry in file order wins
    }
    EXPECT_EQ(FindPair(entries, "Lamp", "Key"), nullptr);
    EXPECT_EQ(FindSelfUse(entries, "Envelope"), &entries[2]);
    EXPECT_EQ(FindSelfUse(entries, "Lamp"), nullptr);
    // "y" is only the marker for using an item on its own, never an item that is looked up.
    EXPECT_EQ(FindSelfUse(entries, "y"), nullptr);
}

TEST(CombineList, TheFileKeepsItsLastNameWithoutAFinalLineBreak) {
    storytest::TempDataDir dir;
    const std::vector<CombineEntry> entries = {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}, {"Envelope", "y", "Letter", "Photo"}};
    std::string written = FormatCombineList(entries);
    dir.WriteText("CombineList.txt", written);
    // Reading back the formatted text must give the same entries, which shows that formatting and
    // reading agree.
    EXPECT_EQ(ReadCombineList(dir.path() / "CombineList.txt"), entries);

    // Without "end" and without the final line break the last name is still whole.
    dir.WriteText("NoBreak.txt", "Lamp,Oil_Can,Lit_Lamp,NULL\r\nEnvelope,y,Letter,Photo");
    // The capture collects log lines from here on, so it sees both later messages.
    platform::LogCapture log;
    EXPECT_EQ(ReadCombineList(dir.path() / "NoBreak.txt"), entries);
    EXPECT_TRUE(log.Contains("NoBreak.txt: the list does not close with \"end\""));

    // A missing file gives nullopt, not an empty list, and a log line.
    EXPECT_EQ(ReadCombineList(dir.path() / "Missing.txt"), std::nullopt);
    EXPECT_TRUE(log.Contains("Missing.txt: cannot be read; no items combine"));
}

}  // namespace
}  // namespace story
