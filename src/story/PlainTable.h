#pragma once
// The comma-separated UTF-16 tables of the game: dialogue files, the item and clue tables, the
// case notes, the quests and the script steps. One reader serves them all; the options pick the
// two layouts:
// - counted cells (dialogue, items, clues): line breaks count as commas and every `cellsPerRow`
//   cells make a row, whatever the lines say;
// - rows (case notes, quests, scripts): a row per line, short rows read as if padded with empty
//   cells.
// Quotes follow the spreadsheet's writing (a cell holding a comma or a quote is quoted, inner
// quotes doubled), undone the way the game always has: the text is rewritten with a placeholder
// for every literal quote and then cut at commas outside quotes.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace story {

enum class ByteOrderMark {
    SkipIfPresent,
    // The first two bytes are dropped whether or not they are a mark (dialogue files).
    SkipFirstTwoBytes,
    // A mark stays at the start of the first cell (item and clue tables).
    Keep,
};

struct TableOptions {
    ByteOrderMark byteOrderMark = ByteOrderMark::SkipIfPresent;
    // 0: rows at line breaks. Otherwise every this many cells make a row.
    size_t cellsPerRow = 0;
};

class PlainTable {
public:
    PlainTable() = default;
    PlainTable(std::vector<std::string> cells, size_t width);

    size_t Width() const { return width_; }
    // Whole rows only: the empty cell that ends a counted table is not a row of its own.
    size_t RowCount() const { return width_ == 0 ? 0 : cells_.size() / width_; }
    // Every cell in reading order (row r, column c is cell r * Width() + c).
    const std::vector<std::string>& Cells() const { return cells_; }
    // The cell, or nullptr outside the table.
    const std::string* Find(size_t row, size_t column) const;
    // The cell; empty outside the table.
    std::string_view Cell(size_t row, size_t column) const;

private:
    std::vector<std::string> cells_;
    size_t width_ = 0;
};

struct TableParse {
    PlainTable table;
    // What is wrong with the text, each a sentence without the file name.
    std::vector<std::string> problems;
};

TableParse ParsePlainTable(std::span<const uint8_t> bytes, const TableOptions& options);

// Steps of the quote rewriting on a text whose rows are already joined by commas: the cells in
// order, always ending with one empty cell. A cell without its closing quote or comma is lost.
std::vector<std::string> SplitQuotedCells(std::string text);

// Reads and parses a table file; nothing when it cannot be read. Problems and a missing file
// are logged with the file's path.
std::optional<PlainTable> ReadPlainTable(const std::filesystem::path& path, const TableOptions& options);
void LogTableProblems(const std::filesystem::path& path, const std::vector<std::string>& problems);

// The column of each header name in row 0 (a byte-order mark before the first name is
// ignored). A name that is missing keeps column 0 and, unless the table is empty, adds a
// problem.
std::vector<size_t> HeaderColumns(const PlainTable& table, std::span<const std::string_view> names,
                                  std::vector<std::string>& problems);

// The text of a table, rows ending in CR LF, for writing as UTF-16: cells holding a comma or
// a quote are quoted with inner quotes doubled. Cells hold no line breaks, and a cell that is
// one quote character alone does not read back.
std::string FormatPlainTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace story
