/*
 * Reads the game's comma-separated UTF-16 tables and writes them back. ParsePlainTable checks that
 * the bytes look like UTF-16 and decodes them to UTF-8 according to the byte-order-mark option. It
 * then either cuts the whole text into counted cells or builds one row per line; both paths go
 * through SplitQuotedCells, which masks literal quotes with a placeholder, cuts at commas and
 * unmasks each cell. The result is a flat cell list with a width, plus problem sentences that
 * ReadPlainTable logs with the path. HeaderColumns maps header names to columns, and
 * FormatPlainTable applies the same quoting for writing.
 */
#include "story/PlainTable.h"

#include <algorithm>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace story {

namespace {

// Stands for one literal quote inside a quoted cell while the text is cut at commas.
constexpr std::string_view kQuoteMark = "IAMYINHAO";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string Unmasked(std::string cell) {
    ReplaceAll(cell, kQuoteMark, "\"");
    return cell;
}

// Without a mark, UTF-16 text of the game's tables (names and numbers in Latin letters) has
// zero bytes; an 8-bit or UTF-8 file has none.
bool LooksLikeUtf16(std::span<const uint8_t> bytes) {
    // A UTF-16 LE mark decides yes and a UTF-8 mark decides no; empty input counts as UTF-16 and
    // parses to an empty table.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return true;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return false;
    return bytes.empty() || std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end();
}

std::string DecodeText(std::span<const uint8_t> bytes, ByteOrderMark byteOrderMark) {
    const bool hasMark = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    switch (byteOrderMark) {
        case ByteOrderMark::SkipFirstTwoBytes: return platform::Utf16LeToUtf8(bytes.subspan(std::min<size_t>(2, bytes.size())));
        // When the bytes start with the UTF-16 mark, a UTF-8 mark is put in front so the first
        // header cell carries it; HeaderColumns strips it later.
        case ByteOrderMark::Keep: return (hasMark ? std::string(kUtf8ByteOrderMark) : std::string()) + platform::Utf16LeToUtf8(bytes);
        case ByteOrderMark::SkipIfPresent: break;
    }
    return platform::Utf16LeToUtf8(bytes);
}

TableParse CountedCells(std::string text, size_t cellsPerRow) {
    // Only CR LF pairs become commas, so each line's last cell ends with a comma like the others;
    // a lone LF stays inside a cell.
    ReplaceAll(text, "\r\n", ",");
    std::vector<std::string> cells = SplitQuotedCells(std::move(text));
    TableParse parse;
    // SplitQuotedCells always adds one empty cell, so whole rows leave a remainder of 1: two rows
    // of four give 8 cells plus 1, 9 % 4 = 1, and RowCount is 9 / 4 = 2. A remainder of 2 or more
    // means a partial last row, which RowCount drops.
    if (cells.size() % cellsPerRow > 1) {
        parse.problems.push_back(platform::Format("its %zu cells do not make whole rows of %zu; the last row is left out",
                                                  cells.size(), cellsPerRow));
    }
    parse.table = PlainTable(std::move(cells), cellsPerRow);
    return parse;
}

std::vector<std::string> LineCells(std::string_view line) {
    // The comma in front treats the first cell like every other: a quote can open it.
    std::vector<std::string> cells = SplitQuotedCells("," + std::string(line) + ",");
    cells.pop_back();
    cells.erase(cells.begin());
    return cells;
}

TableParse RowsAtLineBreaks(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < text.size()) {
        // A line without a final line break ends at the text's end; a final line break adds no
        // empty row, but an empty line inside the text gives a row of one empty cell.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        rows.push_back(LineCells(line));
        start = end + 1;
    }
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    TableParse parse;
    std::vector<std::string> cells;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() < width) {
            parse.problems.push_back(platform::Format("line %zu has %zu cells where the table has %zu; the missing cells are empty",
                                                      r + 1, rows[r].size(), width));
        }
        rows[r].resize(width);
        std::move(rows[r].begin(), rows[r].end(), std::back_inserter(cells));
    }
    parse.table = PlainTable(std::move(cells), width);
    return parse;
}

bool NeedsQuotes(std::string_view cell) { return cell.find_first_of(",\"") != std::string_view::npos; }

}  // namespace

PlainTable::PlainTable(std::vector<std::string> cells, size_t width) : cells_(std::move(cells)), width_(width) {}

const std::string* PlainTable::Find(size_t row, size_t column) const {
    if (column >= width_ || row >= RowCount()) return nullptr;
    return &cells_[row * width_ + column];
}

std::string_view PlainTable::Cell(size_t row, size_t column) const {
    const std::string* cell = Find(row, column);
    return cell ? std::string_view(*cell) : std::string_view{};
}

std::vector<std::string> SplitQuotedCells(std::string text) {
    const std::string mark(kQuoteMark);
    // Quote runs at cell edges go first. In ,"""a""", the quote next to each comma stays and only
    // the doubled pair becomes the placeholder, giving a quoted cell that reads back as "a".
    // Running the plain pair rule first would pair the opening quote with a literal one.
    ReplaceAll(text, ",\"\"\"\"\"", ",\"" + mark + mark);
    ReplaceAll(text, "\"\"\"\"\",", mark + mark + "\",");
    ReplaceAll(text, "\"\"\"\"", mark + mark);
    ReplaceAll(text, ",\"\"\"", ",\"" + mark);
    ReplaceAll(text, "\"\"\",", mark + "\",");
    ReplaceAll(text, "\"\"", mark);

    std::vector<std::string> cells;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '"') {
            // Every literal quote is masked by now, so the next quote closes the cell; commas
            // between the quotes stay in it.
            const size_t close = text.find('"', pos + 1);
            if (close == std::string::npos) break;
            cells.push_back(Unmasked(text.substr(pos + 1, close - pos - 1)));
            // Skips anything up to the comma after the closing quote; with no comma left, pos
            // becomes text.size() and the loop ends.
            pos = std::min(text.find(',', close + 1), text.size() - 1) + 1;
        } else {
            const size_t comma = text.find(',', pos);
            // Text after the last comma has no ending comma, so it is dropped.
            if (comma == std::string::npos) break;
            cells.push_back(Unmasked(text.substr(pos, comma - pos)));
            pos = comma + 1;
        }
    }
    cells.emplace_back();
    return cells;
}

TableParse ParsePlainTable(std::span<const uint8_t> bytes, const TableOptions& options) {
    if (!LooksLikeUtf16(bytes)) return {{}, {"it is not UTF-16 text (no byte-order mark and no zero bytes); the table is empty"}};
    std::string text = DecodeText(bytes, options.byteOrderMark);
    if (options.cellsPerRow > 0) return CountedCells(std::move(text), options.cellsPerRow);
    return RowsAtLineBreaks(text);
}

std::optional<PlainTable> ReadPlainTable(const std::filesystem::path& path, const TableOptions& options) {
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        platform::LogWarning(platform::Format("%s: cannot be read; the table is empty", path.string().c_str()));
        return std::nullopt;
    }
    // A readable file always yields a table, which is empty if the bytes were refused; only an
    // unreadable file gives nullopt.
    TableParse parse = ParsePlainTable(*bytes, options);
    LogTableProblems(path, parse.problems);
    return std::move(parse.table);
}

void LogTableProblems(const std::filesystem::path& path, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        platform::LogWarning(platform::Format("%s: %s", path.string().c_str(), problem.c_str()));
    }
}

std::vector<size_t> HeaderColumns(const PlainTable& table, std::span<const std::string_view> names,
                                  std::vector<std::string>& problems) {
    std::vector<size_t> columns;
    for (std::string_view name : names) {
        size_t found = 0;
        bool matched = false;
        // The first matching column wins; the mark is stripped only from column 0, where
        // DecodeText's Keep option leaves it.
        for (size_t column = 0; column < table.Width() && !matched; ++column) {
            std::string_view header = table.Cell(0, column);
            if (column == 0 && platform::StartsWith(header, kUtf8ByteOrderMark)) header.remove_prefix(kUtf8ByteOrderMark.size());
            if (header == name) {
                found = column;
                matched = true;
            }
        }
        // An empty table (a missing or refused file, reported already) has no header to miss.
        if (!matched && table.RowCount() > 0) problems.push_back(platform::Format("no column \"%.*s\" in the header", int(name.size()), name.data()));
        // A missing name still gets an entry, column 0, so the result has one column per name, in
        // order.
        columns.push_back(found);
    }
    return columns;
}

std::string FormatPlainTable(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += ',';
            // Only cells holding a comma or a quote are quoted: say "hi" is written as "say
            // ""hi""".
            if (!NeedsQuotes(row[i])) {
                text += row[i];
                continue;
            }
            std::string quoted = row[i];
            ReplaceAll(quoted, "\"", "\"\"");
            text += '"' + quoted + '"';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace story
