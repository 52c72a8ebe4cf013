/*
 * Tests how logic::ParseScriptTable maps script rows to TimeEntity arguments and how a parsed
 * script runs frame by frame under a manual clock. A row is a step name, a command, that command's
 * own number of arguments, then a start delay in seconds with a count and the names of steps
 * started, then an end delay with a count and names. ScriptRunTest writes a tiny clue table into a
 * per-process temporary data folder so Clue steps can grant A, B and C. It then loads rows into
 * the global g_Script and activates the first row's step. Each frame advances the clock and calls
 * RunScriptFrame, which returns 1 once the script is over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "logic/Script.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "story/GameUI.h"
#include "story/PlainTable.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Pads every row with blank cells to the widest row; with rows of 12 and 10 cells the width is 12
// and the shorter row gets 2 blanks.
story::PlainTable Table(const Rows& rows) {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    std::vector<std::string> cells;
    for (const auto& row : rows) {
        cells.insert(cells.end(), row.begin(), row.end());
        // Never underflows, since width is the largest row size.
        cells.resize(cells.size() + width - row.size());
    }
    return story::PlainTable(std::move(cells), width);
}

TEST(ScriptTableTest, ArgumentColumnsFollowTheCommand) {
    std::vector<std::string> problems;
    // Move takes three arguments, so "0.5" is its start delay, "2" the count of S and D, "1.25"
    // its end delay and "1" the count of M.
    const auto steps = logic::ParseScriptTable(
        Table({{"M", "Move", "Rowan", "1", "Door", "0.5", "2", "S", "D", "1.25", "1", "M"},
               {"S", "SetObj", "Rowan", "Hat", "Head", "0", "0", "0", "0", "0"},
               {"D", "Dialogue", "Warden01", "Tobin", "Rowan", "0", "0", "0", "0"},
               {"P", "ChangePosEx", "Tobin", "10", "5", "20", "0", "0", "0", "1", "Hall", "0", "0", "0", "0"},
               {"Bad", "Item", "G_Key", "0", "x", "0", "0"}}),
        problems);
    // The row named Bad is reported and left out, so four of the five rows become steps.
    ASSERT_EQ(steps.size(), 4u);
    // Columns do not map to argN in order: Move's first column goes to arg1, its second to arg3
    // and its third to arg2.
    const logic::TimeEntity& move = steps[0];
    EXPECT_EQ(move.arg1, "Rowan");
    EXPECT_EQ(move.arg3, "1");
    EXPECT_EQ(move.arg2, "Door");
    EXPECT_DOUBLE_EQ(move.startDelay, 0.5);
    EXPECT_EQ(move.startList, (std::vector<std::string>{"S", "D"}));
    EXPECT_DOUBLE_EQ(move.endDelay, 1.25);
    EXPECT_EQ(move.endList, std::vector<std::string>{"M"});
    // SetObj and Dialogue shift their columns too; Dialogue's third column, Rowan, lands in arg1.
    EXPECT_EQ(steps[1].arg2, "Rowan");
    EXPECT_EQ(steps[1].arg3, "Hat");
    EXPECT_EQ(steps[1].arg4, "Head");
    EXPECT_EQ(steps[1].arg1, "0");
    EXPECT_EQ(steps[2].arg2, "Warden01");
    EXPECT_EQ(steps[2].arg3, "Tobin");
    EXPECT_EQ(steps[2].arg1, "Rowan");
    // ChangePosEx maps 10, 5 and 20 to arg3, arg1 and arg4, and Hall to arg5.
    EXPECT_EQ(steps[3].arg2, "Tobin");
    EXPECT_EQ(steps[3].arg3, "10");
    EXPECT_EQ(steps[3].arg1, "5");
    EXPECT_EQ(steps[3].arg4, "20");
    EXPECT_EQ(steps[3].arg9, "1");
    EXPECT_EQ(steps[3].arg5, "Hall");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Bad"), std::string::npos);
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousData_ = g_DataDir;
        // The process id in the folder name keeps concurrent runs of the test binary apart.
        g_DataDir = std::filesystem::temp_directory_path() / ("quillmoor_script_" + std::to_string(::getpid()));
        std::filesystem::create_directories(g_DataDir / "UI");
        // The header row comes first; clues A, B and C are what the Clue steps grant.
        const platform::Bytes clues = platform::Utf8ToUtf16Le(
            story::FormatPlainTable({{"cluename", "statement", "remark"}, {"A", "", ""}, {"B", "", ""}, {"C", "", ""}}), true);
        std::ofstream(g_DataDir / "UI" / "Clue_new.csv", std::ios::binary)
            .write(reinterpret_cast<const char*>(clues.data()), static_cast<std::streamsize>(clues.size()));
        // The reset comes after the file is written, so the rebuilt state reads these clues.
        ResetGameState();
    }
    void TearDown() override {
        // State is reset before its folder is removed and g_DataDir restored.
        ResetGameState();
        std::filesystem::remove_all(g_DataDir);
        g_DataDir = previousData_;
    }
    void Load(const Rows& rows) {
        std::vector<std::string> problems;
        // Clearing g_Script keeps steps of an earlier load, such as a previous loop case, out of
        // this run.
        logic::g_Script = {};
        logic::g_Script.name = "Test";
        logic::g_Script.master = logic::ParseScriptTable(Table(rows), problems);
        ASSERT_TRUE(problems.empty());
        // The first row names the entry step, and the step starts at the clock's current time.
        ASSERT_TRUE(logic::ActivateStep(rows[0][0], clock_.clock().Seconds()));
    }
    // One frame after `ms` milliseconds.
    int Frame(uint32_t ms = 100) {
        // The clock moves before the frame runs; Frame(0) runs a frame with no time passing.
        clock_.clock().AdvanceMilliseconds(ms);
        return logic::RunScriptFrame();
    }
    bool Has(const char* clue) { return GetGameUI().HasClue(clue); }

    platform::ScopedManualClock clock_{0.0, 10000};
    std::filesystem::path previousData_;
};

TEST_F(ScriptRunTest, StartListRunsAfterItsDelayFromTheStepsStart) {
    // B's 0.5 s delay counts from A's start, not its end: after 400 ms B is still missing, and at
    // 500 ms it is granted.
    Load({{"A", "Clue", "G_A", "0.5", "1", "B", "0", "0"}, {"B", "Clue", "G_B", "0", "0", "0", "0"}});
    EXPECT_EQ(Frame(0), 0);
    EXPECT_TRUE(Has("A"));
    EXPECT_EQ(Frame(100), 0);  // A is over, B waits
    // With A over, a single entry stays active until B starts.
    EXPECT_EQ(logic::g_Script.active.size(), 1u);
    EXPECT_EQ(Frame(300), 0);
    EXPECT_FALSE(Has("B"));
    EXPECT_EQ(Frame(100), 0);
    EXPECT_TRUE(Has("B"));
    EXPECT_EQ(Frame(), 0);  // B ends
    // RunScriptFrame returns 1 only on the frame after the last step has ended.
    EXPECT_EQ(Frame(), 1);
}

TEST_F(ScriptRunTest, StepsDueTogetherStartOnSuccessiveFrames) {
    // B and C are both due at once, yet each frame starts only one of them.
    Load({{"A", "Clue", "G_A", "0", "2", "B", "C", "0", "0"},
          {"B", "Clue", "G_B", "0", "0", "0", "0"},
          {"C", "Clue", "G_C", "0", "0", "0", "0"}});
    Frame(0);
    EXPECT_TRUE(Has("A"));
    Frame();
    EXPECT_TRUE(Has("B"));
    EXPECT_FALSE(Has("C"));
    Frame();
    EXPECT_TRUE(Has("C"));
}

TEST_F(ScriptRunTest, StepNamingItselfAtItsEndRepeats) {
    // R has no start list; its end list names R itself after a 1 s delay.
    Load({{"R", "Clue", "G_A", "0", "0", "1", "1", "R"}});
    Frame(0);
    EXPECT_TRUE(Has("A"));
    // Removing the clue makes the next grant visible.
    GetGameUI().GrantClues("L_A");
    Frame();  // ends; again one second later
    // 850 ms after the end the second second has not passed; 200 ms more crosses it.
    Frame(850);
    EXPECT_FALSE(Has("A"));
    Frame(200);
    EXPECT_TRUE(Has("A"));
}

TEST_F(ScriptRunTest, MissingRoleAndUnknownCommandEndOnTheNextFrame) {
    struct Case {
        Rows rows;
        const char* message;  // shown when the step starts; empty: none
    } cases[] = {
        {{{"M", "Move", "Nobody", "0", "Door", "0", "0", "0", "0"}}, "error in Move : can not find the roleNobody"},
        {{{"P", "PlayMotion", "Nobody", "Wave", "0", "0", "0", "0"}}, "error in PlayMotion : can not find the roleNobody"},
        {{{"X", "Dance", "fast", "0", "0", "0", "0"}}, ""},
    };
    for (const Case& c : cases) {
        // Created before Load, so messages shown when the step starts are caught for this case
        // only.
        platform::MessageCapture messages;
        Load(c.rows);
        EXPECT_EQ(Frame(0), 0);
        // A step that cannot run still lasts one frame before it ends.
        EXPECT_EQ(Frame(), 0) << c.rows[0][1] << ": the step ends";
        EXPECT_TRUE(logic::g_Script.active.empty()) << c.rows[0][1];
        EXPECT_EQ(Frame(), 1) << c.rows[0][1] << ": the script is over";
        const auto& shown = messages.Texts();
        // A message whose first character is the terminator means no message is expected.
        if (*c.message) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end()) << c.rows[0][1];
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

}  // namespace
