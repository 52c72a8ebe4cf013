#pragma once
// The fixed tables that describe every item and clue of the game, and the item rules the
// inventory follows. Held items and clues are copies of these rows.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/GameState.h"
#include "story/CombineList.h"
#include "story/PlainTable.h"

namespace story {

// The name of an empty inventory slot (and of the empty hand).
inline constexpr std::string_view kBlankItemName = "itemBlank";

struct ItemRow {
    std::string name;
    std::string statement;  // the description shown in the inventory
    std::string remark;
    std::string path;  // picture file name under "UI\ItemTexture\"

    bool IsBlank() const { return name == kBlankItemName; }
    bool operator==(const ItemRow&) const = default;
};
ItemRow BlankItem();

struct ClueRow {
    std::string name;
    std::string statement;
    std::string remark;
    bool operator==(const ClueRow&) const = default;
};

// What the inventory does with particular items ("UI\ItemRules.csv", header "rule",
// "itemname", "value"): "popuptext" gives the lead text of the gained-item popup; "puzzlebox"
// items open the puzzle-box screen when used by themselves; a "package" opens into the item
// named by value; the reaction line of an "evidence" item is not spoken; "shownas" shows an
// item in the popup under the value's name.
struct ItemRules {
    std::string popupLeadText;
    std::vector<std::string> puzzleBoxes;
    std::vector<std::string> evidence;
    std::map<std::string, std::string, std::less<>> packages;
    std::map<std::string, std::string, std::less<>> shownNames;

    bool IsPuzzleBox(std::string_view item) const;
    bool IsEvidence(std::string_view item) const;
};

// The data files, as names under the data folder.
inline constexpr std::string_view kItemTableFile = "UI\\Item_new.csv";
inline constexpr std::string_view kClueTableFile = "UI\\Clue_new.csv";
inline constexpr std::string_view kItemRulesFile = "UI\\ItemRules.csv";
inline constexpr std::string_view kItemPictureFolder = "UI\\ItemTexture\\";
// Pictures in that folder: the empty slot, and the overlay of a slot that cannot be used.
inline constexpr std::string_view kBlankItemPicture = "itemBlank.tga";
inline constexpr std::string_view kUnusableSlotPicture = "unuse.tga";

// Item table: 4 cells a row, clue table: 3; a byte-order mark stays in the first header cell.
inline constexpr TableOptions kItemTableOptions{ByteOrderMark::Keep, 4};
inline constexpr TableOptions kClueTableOptions{ByteOrderMark::Keep, 3};

// Rows 1 on, by the header's columns ("itemname", "statement", "remark", "path"; "cluename",
// "statement", "remark").
std::vector<ItemRow> ParseItemTable(const PlainTable& table, std::vector<std::string>& problems);
std::vector<ClueRow> ParseClueTable(const PlainTable& table, std::vector<std::string>& problems);
ItemRules ParseItemRules(const PlainTable& table, std::vector<std::string>& problems);

// The first row of that name (exact comparison); nullptr when there is none.
template <typename Row>
const Row* FindByName(const std::vector<Row>& rows, std::string_view name) {
    const auto found = std::find_if(rows.begin(), rows.end(), [name](const Row& row) { return row.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

struct StoryTables {
    std::vector<ItemRow> items;
    std::vector<ClueRow> clues;
    std::vector<CombineEntry> combinations;
    ItemRules itemRules;
};

// Parses the table of a data file with `parse` (a function of the table and a problem list);
// a file that cannot be read gives an empty table. Problems are logged with the file's path.
template <typename Parse>
auto ParseDataTable(std::string_view name, const TableOptions& options, Parse parse) {
    std::vector<std::string> problems;
    const auto path = DataPath(name);
    const PlainTable table = path ? ReadPlainTable(*path, options).value_or(PlainTable{}) : PlainTable{};
    auto parsed = parse(table, problems);
    if (path) LogTableProblems(*path, problems);
    return parsed;
}

// Reads the tables from the data folder. A file that is missing or damaged leaves its part
// empty (or partly read); what is wrong is logged with the file's path.
StoryTables LoadStoryTables();

}  // namespace story
