/*
 * Turns the header-led item, clue and rule tables into rows and rules. Each parser goes through
 * DataRows, which finds the header's columns once and copies those cells from every later row in
 * header order, so values[0] holds the first header name's cell. LoadStoryTables reads each file
 * through ParseDataTable with its options and reads the combine list separately.
 */
#include "story/StoryTables.h"

#include <array>

#include "platform/sys/Log.h"

namespace story {

namespace {

std::vector<std::vector<std::string>> DataRows(const PlainTable& table, std::span<const std::string_view> header,
                                               std::vector<std::string>& problems) {
    const std::vector<size_t> columns = HeaderColumns(table, header, problems);
    std::vector<std::vector<std::string>> rows;
    // Row 0 is the header; a missing column yields column 0's cell, and an empty table gives no
    // rows.
    for (size_t row = 1; row < table.RowCount(); ++row) {
        std::vector<std::string>& values = rows.emplace_back();
        for (size_t column : columns) values.emplace_back(table.Cell(row, column));
    }
    return rows;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    // Exact, linear comparison; the rule lists keep file order and may hold duplicates.
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ItemRow BlankItem() { return {std::string(kBlankItemName), "", "", ""}; }

bool ItemRules::IsPuzzleBox(std::string_view item) const { return Contains(puzzleBoxes, item); }

bool ItemRules::IsEvidence(std::string_view item) const { return Contains(evidence, item); }

std::vector<ItemRow> ParseItemTable(const PlainTable& table, std::vector<std::string>& problems) {
    static constexpr std::array<std::string_view, 4> kHeader = {"itemname", "statement", "remark", "path"};
    std::vector<ItemRow> items;
    for (auto& values : DataRows(table, kHeader, problems)) {
        items.push_back({std::move(values[0]), std::move(values[1]), std::move(values[2]), std::move(values[3])});
    }
    return items;
}

std::vector<ClueRow> ParseClueTable(const PlainTable& table, std::vector<std::string>& problems) {
    static constexpr std::array<std::string_view, 3> kHeader = {"cluename", "statement", "remark"};
    std::vector<ClueRow> clues;
    for (auto& values : DataRows(table, kHeader, problems)) {
        clues.push_back({std::move(values[0]), std::move(values[1]), std::move(values[2])});
    }
    return clues;
}

ItemRules ParseItemRules(const PlainTable& table, std::vector<std::string>& problems) {
    static constexpr std::array<std::string_view, 3> kHeader = {"rule", "itemname", "value"};
    ItemRules rules;
    const auto rows = DataRows(table, kHeader, problems);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every row has three values because DataRows copies one per header name.
        const std::string& rule = rows[i][0];
        const std::string& item = rows[i][1];
        const std::string& value = rows[i][2];
        if (rule == "popuptext") {
            rules.popupLeadText = value;
        } else if (rule == "puzzlebox") {
            rules.puzzleBoxes.push_back(item);
        } else if (rule == "evidence") {
            rules.evidence.push_back(item);
        } else if (rule == "package") {
            // A repeated item here, like a repeated popuptext rule, keeps the last value read.
            rules.packages[item] = value;
        } else if (rule == "shownas") {
            rules.shownNames[item] = value;
        } else if (!rule.empty()) {
            problems.push_back(platform::Format("line %zu has the unknown rule \"%s\"", i + 2, rule.c_str()));
        }
    }
    return rules;
}

StoryTables LoadStoryTables() {
    StoryTables tables;
    tables.items = ParseDataTable(kItemTableFile, kItemTableOptions, ParseItemTable);
    tables.clues = ParseDataTable(kClueTableFile, kClueTableOptions, ParseClueTable);
    tables.itemRules = ParseDataTable(kItemRulesFile, TableOptions{}, ParseItemRules);
    // A missing path, or a nullopt from ReadCombineList, leaves the combinations empty.
    if (const auto path = DataPath(kCombineListFile)) tables.combinations = ReadCombineList(*path).value_or(std::vector<CombineEntry>{});
    return tables;
}

}  // namespace story
