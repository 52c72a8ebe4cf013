#pragma once
// Dialogue files: one spreadsheet of lines per act, saved as UTF-16 comma-separated text. The
// first two bytes (the byte-order mark) are dropped whatever they are; every row has 19 cells
// and the cells are counted, not the lines (PlainTable's counted layout with its quote
// rewriting). Row 0 names the columns in any order; the first cell of each later row is the
// line id, and when two rows share an id the later one wins. Row 0 also stands for "no line".
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "story/PlainTable.h"

namespace story {

enum DialogueColumn : int {
    kColName,
    kColSpeaker,
    kColText,
    kColItemEvent,
    kColItemJumpTo,
    kColClueEvent,
    kColClueJumpTo,
    kColNoJumpTo,
    kColJumpTo,
    kColSelect1,
    kColSelect2,
    kColSelect3,
    kColExpression,
    kColClue1,
    kColItem1,
    kColItem2,
    kColItem3,
    kColCamera,
    kColEventName,
    kDialogueColumnCount
};

// The header names, in DialogueColumn order; the line text's column is "文本".
extern const std::array<std::string_view, kDialogueColumnCount> kDialogueColumnNames;
inline constexpr TableOptions kDialogueTableOptions{ByteOrderMark::SkipFirstTwoBytes, kDialogueColumnCount};

// The texts that mark a sub-menu row and a farewell row.
inline constexpr std::string_view kOtherQuestionsText = "Other questions.";
inline constexpr std::string_view kGoodbyeText = "#Goodbye.";

using DialogueColumns = std::array<size_t, kDialogueColumnCount>;

class DialogueTable {
public:
    DialogueTable() { columns_.fill(0); }
    DialogueTable(std::vector<std::string> cells, const DialogueColumns& columns);

    // Rows, the header included.
    int RowCount() const { return static_cast<int>(cells_.size() / kDialogueColumnCount); }
    bool Empty() const { return RowCount() <= 1; }
    // The cell of a data row in a column; empty outside the table.
    std::string_view Cell(int row, DialogueColumn column) const;
    // The row with that line id; nothing when no row has it.
    std::optional<int> FindRow(std::string_view id) const;
    // The line id of a row (its first cell).
    std::string_view Id(int row) const;
    const DialogueColumns& Columns() const { return columns_; }
    const std::vector<std::string>& Cells() const { return cells_; }

private:
    std::vector<std::string> cells_;
    DialogueColumns columns_;
    std::unordered_map<std::string, int> rows_;
};

struct DialogueParse {
    DialogueTable table;
    std::vector<std::string> problems;
};

// Parses a dialogue file's bytes. A column the header does not name keeps its index from
// `previousColumns` (the file read before), which is reported as a problem.
DialogueParse ParseDialogueFile(std::span<const uint8_t> bytes, const DialogueColumns& previousColumns);

}  // namespace story
