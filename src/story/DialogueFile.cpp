/*
 * Turns a dialogue file's bytes into a DialogueTable. ParsePlainTable splits the bytes into
 * 19-cell rows, ParseDialogueFile finds which file column carries each expected header name, and
 * the table indexes its data rows by line id. Every cell lookup goes through that column map, and
 * row 0, the header, is never returned as data.
 */
#include "story/DialogueFile.h"

#include "platform/sys/Log.h"

namespace story {

const std::array<std::string_view, kDialogueColumnCount> kDialogueColumnNames = {
    "name",     "Speaker",  "\xE6\x96\x87\xE6\x9C\xAC", "itemevent", "i_jumpto", "clueevent", "c_jumpto",
    "no_jumpto", "jumpto",  "select_1", "select_2",     "select_3",  "expression", "clue_1",  "item_1",
    "item_2",   "item_3",   "camera",   "eventname"};

DialogueTable::DialogueTable(std::vector<std::string> cells, const DialogueColumns& columns)
    : cells_(std::move(cells)), columns_(columns) {
    // Starts at row 1 so the header never becomes a line id; a row with an empty first cell gets
    // no entry and cannot be found.
    for (int row = 1; row < RowCount(); ++row) {
        const std::string& id = cells_[static_cast<size_t>(row) * kDialogueColumnCount];
        if (!id.empty()) rows_[id] = row;  // a later row of the same id wins
    }
}

std::string_view DialogueTable::Cell(int row, DialogueColumn column) const {
    if (row <= 0 || row >= RowCount()) return {};
    // With Speaker found in file column 4, Cell(3, kColSpeaker) reads cell 3 * 19 + 4 = 61.
    return cells_[static_cast<size_t>(row) * kDialogueColumnCount + columns_[column]];
}

std::optional<int> DialogueTable::FindRow(std::string_view id) const {
    const auto found = rows_.find(std::string(id));
    if (found == rows_.end()) return std::nullopt;
    return found->second;
}

std::string_view DialogueTable::Id(int row) const {
    if (row <= 0 || row >= RowCount()) return {};
    return cells_[static_cast<size_t>(row) * kDialogueColumnCount];
}

DialogueParse ParseDialogueFile(std::span<const uint8_t> bytes, const DialogueColumns& previousColumns) {
    TableParse parse = ParsePlainTable(bytes, kDialogueTableOptions);
    DialogueParse result;
    result.problems = std::move(parse.problems);
    DialogueColumns columns = previousColumns;
    for (size_t name = 0; name < kDialogueColumnNames.size(); ++name) {
        bool found = false;
        // The loop stops at the first match, so a name repeated in the header maps to its leftmost
        // column.
        for (size_t column = 0; column < kDialogueColumnCount && !found; ++column) {
            if (parse.table.Cell(0, column) == kDialogueColumnNames[name]) {
                columns[name] = column;
                found = true;
            }
        }
        if (!found && parse.table.RowCount() > 0) {
            result.problems.push_back(platform::Format("no column \"%.*s\" in the header; it keeps column %zu",
                                                       int(kDialogueColumnNames[name].size()),
                                                       kDialogueColumnNames[name].data(), columns[name]));
        }
    }
    result.table = DialogueTable(parse.table.Cells(), columns);
    return result;
}

}  // namespace story
