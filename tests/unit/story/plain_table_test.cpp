#include <gtest/gtest.h>

#include "platform/sys/Text.h"
#include "story/PlainTable.h"

namespace story {
namespace {

using Cells = std::vector<std::string>;

platform::Bytes Utf16(const std::string& text, bool mark = true) { return platform::Utf8ToUtf16Le(text, mark); }

TEST(QuotedCells, UndoTheSpreadsheetsQuoting) {
    struct Case {
        const char* text;  // rows already joined by commas
        Cells cells;
    };
    const Case cases[] = {
        {"a,b,", {"a", "b", ""}},
        {"a,\"b,c\",d,", {"a", "b,c", "d", ""}},
        {"a,\"say \"\"hi\"\"\",", {"a", "say \"hi\"", ""}},  // doubled quotes inside
        {"a,\"\"\"x\",", {"a", "\"x", ""}},                  // the content starts with a quote
        {"a,\"x\"\"\",", {"a", "x\"", ""}},                  // ... and ends with one
        {"a,\"\"\"x\"\"\",", {"a", "\"x\"", ""}},
        {"a,\"\"\"\"\"\",", {"a", "\"\"", ""}},              // two quotes alone
        {"a,\"x\"\"\"\"y\",", {"a", "x\"\"y", ""}},
        {"a,,b,", {"a", "", "b", ""}},
        {"a,b", {"a", ""}},      // a cell without its comma is lost
        {"a,\"b", {"a", ""}},    // so is a quote that never closes
        {"\"a\"x,b,", {"a", "b", ""}},  // text after a closing quote runs to the next comma
        {"", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitQuotedCells(c.text), c.cells) << c.text;
    }
}

TEST(PlainTable, CountedCellsMakeRowsWhateverTheLinesSay) {
    const auto parse = ParsePlainTable(Utf16("name,text\r\nA1,\"one,\r\ntwo\"\r\nB1,b\r\n"), {ByteOrderMark::SkipIfPresent, 2});
    EXPECT_TRUE(parse.problems.empty());
    // A line break inside quotes is a comma too.
    EXPECT_EQ(parse.table.Cells(), (Cells{"name", "text", "A1", "one,,two", "B1", "b", ""}));
    EXPECT_EQ(parse.table.RowCount(), 3u);
    EXPECT_EQ(parse.table.Cell(2, 0), "B1");
    EXPECT_EQ(parse.table.Cell(3, 0), "");
    EXPECT_EQ(parse.table.Find(3, 0), nullptr);
    EXPECT_EQ(parse.table.Find(0, 2), nullptr);

    // The last row without its line break loses its last cell; an extra line break adds a cell.
    EXPECT_EQ(ParsePlainTable(Utf16("a,b\r\nc,d"), {ByteOrderMark::SkipIfPresent, 2}).table.Cells(), (Cells{"a", "b", "c", ""}));
    EXPECT_EQ(ParsePlainTable(Utf16("a,b\r\n\r\n"), {ByteOrderMark::SkipIfPresent, 2}).table.Cells(), (Cells{"a", "b", "", ""}));

    const auto ragged = ParsePlainTable(Utf16("a,b,c\r\nd,e\r\n"), {ByteOrderMark::SkipIfPresent, 2});
    EXPECT_EQ(ragged.table.RowCount(), 3u);
    EXPECT_TRUE(ragged.problems.empty());  // 6 cells: one more than whole rows, as a closed file has
    const auto broken = ParsePlainTable(Utf16("a,b,c\r\nd,e,f\r\n"), {ByteOrderMark::SkipIfPresent, 4});
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_NE(broken.problems[0].find("do not make whole rows of 4"), std::string::npos);
}

TEST(PlainTable, ByteOrderMarkHandlingFollowsTheOption) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        ByteOrderMark option;
        bool fileHasMark;
        const char* firstCell;
    };
    const Case cases[] = {
        {ByteOrderMark::SkipIfPresent, true, "name"},  {ByteOrderMark::SkipIfPresent, false, "name"},
        {ByteOrderMark::SkipFirstTwoBytes, true, "name"}, {ByteOrderMark::SkipFirstTwoBytes, false, "ame"},
        {ByteOrderMark::Keep, true, "\xEF\xBB\xBFname"},  {ByteOrderMark::Keep, false, "name"},
    };
    for (const Case& c : cases) {
        const auto parse = ParsePlainTable(Utf16("name,x\r\n", c.fileHasMark), {c.option, 2});
        EXPECT_EQ(parse.table.Cell(0, 0), c.firstCell) << int(c.option) << " " << c.fileHasMark;
    }
}

TEST(PlainTable, RowsAtLineBreaksArePaddedToTheWidestRow) {
    const auto parse = ParsePlainTable(Utf16("Quest,1,\"Find, then open\",x\r\n,a\r\n\r\n,b,c,d\r\n"), {});
    EXPECT_EQ(parse.table.Width(), 4u);
    EXPECT_EQ(parse.table.RowCount(), 4u);
    EXPECT_EQ(parse.table.Cell(0, 2), "Find, then open");
    EXPECT_EQ(parse.table.Cell(1, 1), "a");
    EXPECT_EQ(parse.table.Cell(1, 3), "");
    EXPECT_NE(parse.table.Find(1, 3), nullptr);  // a short row's missing cells are in the table
    EXPECT_EQ(parse.table.Cell(3, 3), "d");
    ASSERT_EQ(parse.problems.size(), 2u);
    EXPECT_EQ(parse.problems[0], "line 2 has 2 cells where the table has 4; the missing cells are empty");
    EXPECT_EQ(parse.problems[1], "line 3 has 1 cells where the table has 4; the missing cells are empty");

    // Lines may end in a bare line feed, the first cell may be quoted, and the last line needs
    // no line break.
    const auto plain = ParsePlainTable(Utf16("\"a,1\",b\nc,d", false), {});
    EXPECT_EQ(plain.table.Cells(), (Cells{"a,1", "b", "c", "d"}));
    EXPECT_TRUE(plain.problems.empty());
    EXPECT_EQ(ParsePlainTable(Utf16(""), {}).table.RowCount(), 0u);
}

TEST(PlainTable, TextThatIsNotUtf16IsRefused) {
    const std::string text = "itemname,statement\r\nKey,A key\r\n";
    for (const std::string& file : {text, "\xEF\xBB\xBF" + text}) {
        const auto parse = ParsePlainTable(platform::Bytes(file.begin(), file.end()), {});
        EXPECT_EQ(parse.table.RowCount(), 0u);
        ASSERT_EQ(parse.problems.size(), 1u);
        EXPECT_NE(parse.problems[0].find("not UTF-16"), std::string::npos);
    }
}

TEST(PlainTable, HeaderColumnsIgnoreTheMarkAndReportMissingNames) {
    const auto parse = ParsePlainTable(Utf16("path,itemname,remark\r\n"), {ByteOrderMark::Keep, 3});
    std::vector<std::string> problems;
    const std::string_view names[] = {"itemname", "statement", "remark", "path"};
    EXPECT_EQ(HeaderColumns(parse.table, names, problems), (std::vector<size_t>{1, 0, 2, 0}));
    EXPECT_EQ(problems, Cells{"no column \"statement\" in the header"});
}

TEST(PlainTable, WrittenTablesReadBack) {
    const std::vector<std::vector<std::string>> rows = {
        {"itemname", "statement", "remark", "path"},
        {"Key", "Small, brass and \"old\"", "", "Key.tga"},
        {"Lamp", "\"Quoted\" start", "ends with \"", "Lamp.tga"},
    };
    const std::string text = FormatPlainTable(rows);
    EXPECT_EQ(text.substr(0, 30), "itemname,statement,remark,path");
    const auto counted = ParsePlainTable(Utf16(text), {ByteOrderMark::Keep, 4});
    const auto lines = ParsePlainTable(Utf16(text), {});
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(lines.table.Cell(r, c), rows[r][c]);
            if (r > 0 || c > 0) {
                EXPECT_EQ(counted.table.Cell(r, c), rows[r][c]);
            }
        }
    }
}

}  // namespace
}  // namespace story
