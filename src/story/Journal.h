#pragma once
// The journal's data: the case notes ("DCL.csv", a header row, then one note a row in column
// 0) and the quests ("quest.csv", no header: a row with a name in column 0 starts a quest with
// its number and two texts; the rows after it with column 0 empty are its content lines).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "story/PlainTable.h"

namespace story {

inline constexpr std::string_view kCaseNotesFile = "DCL.csv";
inline constexpr std::string_view kQuestsFile = "quest.csv";

struct QuestContent {
    std::array<std::string, 3> texts;  // columns 1 to 3 of its row
    bool operator==(const QuestContent&) const = default;
};

struct Quest {
    std::string name;
    int number = 0;
    std::string text;
    std::string secondText;
    std::vector<QuestContent> contents;
    bool operator==(const Quest&) const = default;
};

std::vector<std::string> ParseCaseNotes(const PlainTable& table);
std::vector<Quest> ParseQuests(const PlainTable& table, std::vector<std::string>& problems);

struct JournalData {
    std::vector<std::string> caseNotes;
    std::vector<Quest> quests;
};
// Reads both files from the data folder; a missing file leaves its list empty (logged).
JournalData LoadJournalData();

}  // namespace story
