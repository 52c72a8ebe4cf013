#include "logic/FollowUps.h"

#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "story/PlainTable.h"

namespace {

// A table of `width` cells a row from rows given as cell lists (short rows padded).
story::PlainTable TableOf(const std::vector<std::vector<std::string>>& rows, size_t width) {
    std::vector<std::string> cells;
    for (const auto& row : rows) {
        for (size_t column = 0; column < width; ++column) cells.push_back(column < row.size() ? row[column] : "");
    }
    return story::PlainTable(std::move(cells), width);
}

TEST(FollowUps, RowsOfEveryKindAreReadAndUnknownOrShortRowsReported) {
    const story::PlainTable table = TableOf(
        {
            {"kind", "name"},  // header, skipped even though it looks like nothing known
            {"newgame", "Opening", "1"},
            {"script", "Opening", "hint", "6"},
            {"script", "Chime", "timer", "time1", "20000"},
            {"script", "Chime", "timer", "time1"},  // no delay
            {"scene", "Hall.gd", "H_KeyFound", "HallEntry"},
            {"timer", "time1", "Gate", "Waiting", "Study", "StudyCam", "Door", "Arrive", "L_Lamp"},
            {"timer", "time1", "Gate"},  // short
            {"role", "Coats", "Role\\Rowan\\Coat.xmf", "Role\\Tobin\\Coat.xmf"},
            {"sparkle", "x", "y"},  // unknown kind
            {},                     // an empty row is no rule and no problem
        },
        9);
    std::vector<std::string> problems;
    const std::vector<logic::FollowUp> rules = logic::ParseFollowUps(table, problems);

    std::vector<std::string> kinds;
    for (const logic::FollowUp& rule : rules) kinds.push_back(rule.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"newgame", "script", "script", "scene", "timer", "role"}));
    EXPECT_EQ(rules[2].values, (std::vector<std::string>{"timer", "time1", "20000"}));  // trailing blanks dropped
    EXPECT_EQ(rules[4].values.size(), 7u);

    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("row 5 (script,Chime)"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("row 8 (timer,time1)"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("row 10 (sparkle,x)"), std::string::npos) << problems[2];
}

TEST(FollowUps, TheOpeningScriptIsTheNewGameRow) {
    logic::SetGameFollowUps({{"scene", "Hall", {"H_KeyFound", "HallEntry"}}, {"newgame", "Opening", {"3"}}});
    const auto opening = logic::FindOpeningScript();
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->script, "Opening");
    EXPECT_EQ(opening->step, "3");
    logic::SetGameFollowUps({});
    EXPECT_FALSE(logic::FindOpeningScript());
    ResetGameState();  // later tests read the table from their data folder again
}

}  // namespace
