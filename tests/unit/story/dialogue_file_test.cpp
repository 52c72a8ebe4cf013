/*
 * Checks how dialogue files and dialogue rules are read. UTF-16 text built here from padded comma
 * rows goes to ParseDialogueFile, whose table is then asked for rows, cells and column positions.
 * The tests cover quoting, line ends, the two leading bytes, columns found by header name, a
 * column the header leaves out, and the rule rows read by ParseDialogueRules.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogueTesting.h"
#include "story/DialogueRules.h"

namespace story {
namespace {

using storytest::DialogueText;
using storytest::Line;

// The mark flag defaults to true, so the text starts with a byte-order mark unless a test says
// otherwise.
platform::Bytes Utf16(const std::string& text, bool mark = true) { return platform::Utf8ToUtf16Le(text, mark); }

// 19 cells: the id, then the given cells, then empty ones.
std::string Row(std::vector<std::string> cells) {
    // Resizing also cuts longer lists. Cells are joined without quoting, so tests that want quotes
    // write them into the cell.
    cells.resize(kDialogueColumnCount);
    std::string row;
    // Only later cells get a leading comma; {"A1", "W"} becomes "A1,W" followed by 17 more commas.
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "," : "") + cells[i];
    return row;
}

std::string Header() {
    // The header names come in the order of kDialogueColumnNames, so each column sits at its own
    // index.
    std::vector<std::string> names(kDialogueColumnNames.begin(), kDialogueColumnNames.end());
    return Row(names);
}

TEST(DialogueFile, CellsAreCountedNineteenToARow) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> firstCells;  // of data row 1: id, speaker, text
        int rows;                             // rows read, the header included
    };
    const Case cases[] = {
        {"plain rows", Header() + "\r\n" + Row({"A1", "Warden", "Hello."}) + "\r\n", {"A1", "Warden", "Hello."}, 2},
        {"a quoted text with a comma and doubled quotes",
         Header() + "\r\n" + Row({"A1", "Warden", "\"Well, \"\"friend\"\".\""}) + "\r\n",
         {"A1", "Warden", "Well, \"friend\"."},
         2},
        {"a text that starts and ends with a quote",
         Header() + "\r\n" + Row({"A1", "Warden", "\"\"\"Halt!\"\"\""}) + "\r\n",
         {"A1", "Warden", "\"Halt!\""},
         2},
        // A line break inside quotes is a comma like every other one.
        {"a line break inside quotes", Header() + "\r\n" + Row({"A1", "Warden", "\"one\r\ntwo\""}) + "\r\n",
         {"A1", "Warden", "one,two"},
         2},
        {"a last row without CR LF", Header() + "\r\n" + Row({"A1", "W", "x"}) + "\r\n" + Row({"B1", "W", "y"}),
         {"A1", "W", "x"},
         3},
        {"an extra CR LF at the end", Header() + "\r\n" + Row({"A1", "W", "x"}) + "\r\n\r\n", {"A1", "W", "x"}, 2},
    };
    for (const Case& c : cases) {
        // The empty column map stands in for the positions of an earlier file; every header here
        // names all columns.
        const DialogueParse parse = ParseDialogueFile(Utf16(c.text), DialogueColumns{});
        EXPECT_EQ(parse.table.RowCount(), c.rows) << c.what;
        // Row 0 is the header, so row 1 is the first data row.
        EXPECT_EQ(parse.table.Id(1), c.firstCells[0]) << c.what;
        EXPECT_EQ(parse.table.Cell(1, kColSpeaker), c.firstCells[1]) << c.what;
        EXPECT_EQ(parse.table.Cell(1, kColText), c.firstCells[2]) << c.what;
    }
    // The last row without its CR LF loses its last cell (the event name here).
    std::vector<std::string> withEvent{"A1", "W", "x"};
    withEvent.resize(kDialogueColumnCount);
    withEvent[kColEventName] = "OpenGate";
    // An empty braced argument passes an empty column map.
    const auto unended = ParseDialogueFile(Utf16(Header() + "\r\n" + Row(withEvent)), {});
    EXPECT_EQ(unended.table.Cell(1, kColText), "x");
    // The event name is the last cell of the row, and it is the one lost without the final CR LF;
    // the text survives.
    EXPECT_EQ(unended.table.Cell(1, kColEventName), "");
    EXPECT_EQ(ParseDialogueFile(Utf16(Header() + "\r\n" + Row(withEvent) + "\r\n"), {}).table.Cell(1, kColEventName),
              "OpenGate");
    // The extra CR LF adds exactly one empty cell to the list.
    const auto closed = ParseDialogueFile(Utf16(Header() + "\r\n"), {});
    const auto extra = ParseDialogueFile(Utf16(Header() + "\r\n\r\n"), {});
    // The closed and extra cases differ only by the trailing CR LF, which shows it costs exactly
    // one cell.
    EXPECT_EQ(extra.table.Cells().size(), closed.table.Cells().size() + 1);
}

TEST(DialogueFile, TheFirstTwoBytesAreDroppedWhateverTheyAre) {
    // Without a byte-order mark the first character of the header goes.
    const DialogueParse parse = ParseDialogueFile(Utf16(Header() + "\r\n" + Row({"A1", "W", "x"}) + "\r\n", false), {});
    // With the first two bytes gone, the header's first cell reads "ame", so the id column is not
    // found by name and one problem names "name".
    EXPECT_EQ(parse.table.Cells()[0], "ame");
    ASSERT_EQ(parse.problems.size(), 1u);
    EXPECT_NE(parse.problems[0].find("\"name\""), std::string::npos);
}

TEST(DialogueFile, ColumnsAreFoundByNameAndLaterRowsWin) {
    std::vector<std::string> order(kDialogueColumnNames.begin(), kDialogueColumnNames.end());
    // Reversing positions 1 to 18 moves index i to 19 - i.
    std::reverse(order.begin() + 1, order.end());  // the id stays first, the rest in any order
    const std::string text = DialogueText({{"A1", {{storytest::kText, "First."}, {"jumpto", "B1"}, {"Speaker", "Warden"}}},
                                           {"B1", {{storytest::kText, "Second."}}},
                                           {"A1", {{storytest::kText, "Later."}, {"camera", "Cam2"}}},
                                           {"", {{storytest::kText, "No id."}}}},
                                          order);
    const DialogueParse parse = ParseDialogueFile(Utf16(text), {});
    EXPECT_TRUE(parse.problems.empty());
    const DialogueTable& table = parse.table;
    // The text column sits at index 2 in the header's own order; reversed, it moves to 19 - 2 =
    // 17.
    EXPECT_EQ(table.Columns()[kColText], 17u);  // 18 columns reversed after the id
    // Rows are 1 A1, 2 B1, 3 A1 and 4 with no id; FindRow gives the later A1, so a duplicate id is
    // answered by its last row.
    EXPECT_EQ(table.FindRow("A1"), 3);  // the later row of the same id
    EXPECT_EQ(table.Cell(3, kColText), "Later.");
    EXPECT_EQ(table.Cell(3, kColCamera), "Cam2");
    EXPECT_EQ(table.Cell(1, kColJumpTo), "B1");
    EXPECT_EQ(table.Cell(1, kColSpeaker), "Warden");
    // An empty id is never found, even though row 4 has one.
    EXPECT_EQ(table.FindRow(""), std::nullopt);
    EXPECT_EQ(table.FindRow("C1"), std::nullopt);
    // Row 0 and rows past the end read as empty.
    EXPECT_EQ(table.Cell(0, kColText), "");
    EXPECT_EQ(table.Cell(9, kColText), "");
}

TEST(DialogueFile, AColumnTheHeaderLeavesOutKeepsItsPlaceFromTheFileBefore) {
    DialogueColumns before{};
    before[kColCamera] = 5;
    std::vector<std::string> header(kDialogueColumnNames.begin(), kDialogueColumnNames.end());
    // Renaming the header cell means no column is found by the name camera.
    header[kColCamera] = "kamera";
    const std::string text = Row(header) + "\r\n" + Row({"A1", "W", "x", "", "", "CamX"}) + "\r\n";
    const DialogueParse parse = ParseDialogueFile(Utf16(text), before);
    // With no header match, the camera column keeps position 5 from before; the row puts "CamX" at
    // index 5, which is why it is read back.
    EXPECT_EQ(parse.table.Columns()[kColCamera], 5u);
    EXPECT_EQ(parse.table.Cell(1, kColCamera), "CamX");
    ASSERT_EQ(parse.problems.size(), 1u);
    // The missing column is still reported, once, by its expected name.
    EXPECT_NE(parse.problems[0].find("\"camera\""), std::string::npos);
}

TEST(DialogueRules, HeardVariantNpcAndSpeakerRowsAreRead) {
    const auto parse = ParsePlainTable(Utf16("rule,id,value\r\n"
                                             "heard,1W01a2a,\r\n"
                                             "variant,1W01a1ay,1W01a1a\r\n"
                                             "npc,NPC_Warden,1\r\n"
                                             "npc,NPC_Maud,0\r\n"
                                             "npc,NPC_Odd,yes\r\n"
                                             "speaker,Warden,NPC_Warden\r\n"
                                             "speaker,Playback,NPC_Bird\r\n"
                                             "colour,x,y\r\n"),
                                       {});
    std::vector<std::string> problems;
    // Rows are read in order, so the problems come in row order: the bad npc value first, then the
    // unknown rule.
    const DialogueRules rules = ParseDialogueRules(parse.table, problems);
    EXPECT_EQ(rules.preHeard, std::vector<std::string>{"1W01a2a"});
    EXPECT_EQ(rules.variantBase.at("1W01a1ay"), "1W01a1a");
    EXPECT_TRUE(rules.npcIsMale.at("NPC_Warden"));
    EXPECT_FALSE(rules.npcIsMale.at("NPC_Maud"));
    // An npc value that is neither 1 nor 0 leaves the npc out of the map and adds a problem.
    EXPECT_FALSE(rules.npcIsMale.contains("NPC_Odd"));
    EXPECT_EQ(rules.SpeakerToNpcId("Warden"), "NPC_Warden");
    EXPECT_EQ(rules.SpeakerToNpcId("Playback"), "NPC_Bird");
    EXPECT_EQ(rules.SpeakerToNpcId("Stranger"), "Stranger");  // not listed: itself
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("NPC_Odd"), std::string::npos);
    EXPECT_NE(problems[1].find("colour"), std::string::npos);
}

}  // namespace
}  // namespace story
