/*
 * Turns the journal's two tables into plain data. ParseCaseNotes and ParseQuests work on a
 * PlainTable that is already read. LoadJournalData reads each file through ParseDataTable with
 * default options, so rows follow line breaks, and hands the table to the matching parser.
 */
#include "story/Journal.h"

#include "Scene/TextScan.h"
#include "platform/sys/Log.h"
#include "story/StoryTables.h"

namespace story {

std::vector<std::string> ParseCaseNotes(const PlainTable& table) {
    std::vector<std::string> notes;
    // Row 0 is the header, so a table with only a header, or with no rows, gives no notes.
    for (size_t row = 1; row < table.RowCount(); ++row) notes.emplace_back(table.Cell(row, 0));
    return notes;
}

std::vector<Quest> ParseQuests(const PlainTable& table, std::vector<std::string>& problems) {
    std::vector<Quest> quests;
    for (size_t row = 0; row < table.RowCount(); ++row) {
        if (!table.Cell(row, 0).empty()) {
            Quest& quest = quests.emplace_back();
            quest.name = table.Cell(row, 0);
            quest.number = scene::LeadingInt(table.Cell(row, 1));
            quest.text = table.Cell(row, 2);
            quest.secondText = table.Cell(row, 3);
        } else if (quests.empty()) {
            problems.push_back(platform::Format("line %zu is a content line before the first quest and is left out", row + 1));
        } else {
            quests.back().contents.push_back(
                {{std::string(table.Cell(row, 1)), std::string(table.Cell(row, 2)), std::string(table.Cell(row, 3))}});
        }
    }
    return quests;
}

JournalData LoadJournalData() {
    JournalData journal;
    // ParseCaseNotes reports no problems, so the lambda only fits it to the parser shape
    // ParseDataTable expects.
    journal.caseNotes = ParseDataTable(kCaseNotesFile, {}, [](const PlainTable& table, std::vector<std::string>&) {
        return ParseCaseNotes(table);
    });
    journal.quests = ParseDataTable(kQuestsFile, {}, ParseQuests);
    return journal;
}

}  // namespace story
