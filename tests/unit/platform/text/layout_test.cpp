/*
 * Checks the text layout against a fixed-width advance function, so every expected line split,
 * width, position and bounding box can be worked out by hand. Lay turns UTF-8 into codepoints and
 * calls LayoutText with a 16-pixel line height. LineTexts cuts each resulting line back out of the
 * same codepoint string and converts it to UTF-8, so break cases compare as readable strings. Each
 * test walks a table of cases and names the failing case in its message.
 */
#include "platform/text/Layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/Text.h"
#include "platform/text/Font.h"

namespace text {
namespace {

// Every character 10 pixels wide, lines 16 high; "AV" kerns by -3 so kerned widths show.
constexpr int kAdvance = 10;
constexpr int kLineHeight = 16;

// Returns the advance of `current` given the character before it. The pair A then V advances only
// 7, so "AVA" measures 10 + 7 + 10 = 27.
int FixedAdvance(char32_t previous, char32_t current) {
    return (previous == U'A' && current == U'V') ? kAdvance - 3 : kAdvance;
}

TextLayout Lay(std::string_view utf8, gfx::Rect rect, uint32_t format) {
    return LayoutText(platform::ToCodepoints(utf8), rect, format, kLineHeight, FixedAdvance);
}

// A line's begin and end count codepoints, not UTF-8 bytes, so the slice is taken from the
// u32string; a byte slice would split "漢" in the middle.
std::vector<std::string> LineTexts(std::string_view utf8, const TextLayout& layout) {
    const std::u32string text = platform::ToCodepoints(utf8);
    std::vector<std::string> lines;
    for (const LayoutLine& line : layout.lines)
        lines.push_back(platform::FromCodepoints(std::u32string_view(text).substr(line.begin, line.end - line.begin)));
    return lines;
}

// One line-breaking case: the text, the rectangle width it is laid out in, the DT_ flags and the
// lines expected.
struct BreakCase {
    const char* name;
    const char* text;
    int width;
    uint32_t format;
    std::vector<std::string> lines;
};

TEST(LayoutTest, BreaksLinesAsTheFlagsSay) {
    // Worked numbers at 10 pixels a character: "aaa bbb" is 70 wide and fits in 75, but adding "
    // ccc" would reach 110, so the line breaks there. At width 35 a word keeps only three
    // characters (30) to a line, because a fourth would make 40. At width 5 no character fits, yet
    // each line still takes one.
    const std::vector<BreakCase> cases = {
        {"wraps at spaces", "aaa bbb ccc", 75, DT_WORDBREAK, {"aaa bbb", "ccc"}},
        {"the break's spaces go", "aaa   bbb", 45, DT_WORDBREAK, {"aaa", "bbb"}},
        {"a word fits exactly", "aaaa bbbb", 40, DT_WORDBREAK, {"aaaa", "bbbb"}},
        {"a long word is cut where it overflows", "abcdefghij", 35, DT_WORDBREAK, {"abc", "def", "ghi", "j"}},
        {"a long word after a short one", "ab cdefghij", 50, DT_WORDBREAK, {"ab", "cdefg", "hij"}},
        {"a line narrower than one character still takes one", "abc", 5, DT_WORDBREAK, {"a", "b", "c"}},
        {"LF, CR LF and CR all break", "a\nb\r\nc\rd", 500, 0, {"a", "b", "c", "d"}},
        {"empty lines stay", "a\n\nb", 500, 0, {"a", "", "b"}},
        {"a final break starts no line", "a\n", 500, 0, {"a"}},
        {"without word wrap long lines stay whole", "aaa bbb ccc", 35, 0, {"aaa bbb ccc"}},
        {"single line ignores breaks and wrap", "aaa\nbbb ccc", 35, DT_SINGLELINE | DT_WORDBREAK, {"aaa\nbbb ccc"}},
        {"wrap and explicit breaks together", "aa bb\ncc dd", 30, DT_WORDBREAK, {"aa", "bb", "cc", "dd"}},
        {"indentation after a break is kept", "a\n  b", 500, DT_WORDBREAK, {"a", "  b"}},
        {"ideographs break anywhere", "漢字漢字漢", 25, DT_WORDBREAK, {"漢字", "漢字", "漢"}},
        {"closing punctuation never starts a line", "漢字。", 20, DT_WORDBREAK, {"漢", "字。"}},
        {"opening punctuation never ends a line", "漢「字」", 30, DT_WORDBREAK, {"漢", "「字」"}},
        {"latin then ideographs", "ab漢字", 30, DT_WORDBREAK, {"ab漢", "字"}},
    };
    for (const BreakCase& c : cases) {
        // The rectangle starts at the origin, and only its width changes from case to case.
        const TextLayout layout = Lay(c.text, gfx::Rect{0, 0, c.width, 400}, c.format);
        EXPECT_EQ(LineTexts(c.text, layout), c.lines) << c.name;
    }
}

// "aaa bbb ccc" at width 75 gives 70 and 30 because the space where the line breaks is left out. A
// tab counts like any visible character, and CR LF adds nothing to a line.
TEST(LayoutTest, LineWidthsLeaveOutInvisibleCharactersAndIncludeKerning) {
    struct Case {
        const char* text;
        std::vector<int> widths;
    } cases[] = {
        {"AVA", {27}},  // one kerned pair
        {"a\tb", {30}},  // a tab is as wide as a space
        {"ab\r\ncd", {20, 20}},
        {"aaa bbb ccc", {70, 30}},  // the space at the break counts on neither line
    };
    for (const Case& c : cases) {
        const TextLayout layout = Lay(c.text, gfx::Rect{0, 0, 75, 400}, DT_WORDBREAK);
        std::vector<int> widths;
        for (const LayoutLine& line : layout.lines) widths.push_back(line.width);
        EXPECT_EQ(widths, c.widths) << c.text;
    }
    // 10 + 10 + 7 + 10 = 37: the kerned pair is measured inside a run.
    EXPECT_EQ(MeasureRun(U"xAVx", 0, 4, FixedAdvance), 37);
    // There is one pen position before each character, plus the end position. The newline at index
    // 3 has no advance, so the x after it also starts at 27.
    EXPECT_EQ(PenPositions(U"xAV\nx", FixedAdvance), (std::vector<int>{0, 10, 20, 27, 27, 37}));
    EXPECT_TRUE(IsInvisible(U'\n'));
    EXPECT_FALSE(IsInvisible(U'\t'));
}

// Alignment worked for the 40- and 20-wide lines in the rectangle from x 10 to 110: centred gives
// 10 + (100 - 40) / 2 = 40 and 50, right-aligned gives 110 - 40 = 70 and 90. With VCENTER the
// 32-high block starts at 20 + (100 - 32) / 2 = 54. The returned height runs from the rectangle's
// top to the block's bottom, so 54 + 32 - 20 = 66.
TEST(LayoutTest, AlignsLinesAndTheBlockInTheRectangle) {
    // Two lines, 40 and 20 wide, in a rectangle 100 wide and 100 high starting at (10, 20).
    const gfx::Rect rect{10, 20, 110, 120};
    struct Case {
        uint32_t format;
        std::vector<int> xs;
        int top;
        int height;  // what DrawText returns
    } cases[] = {
        {DT_LEFT | DT_TOP, {10, 10}, 20, 32},
        {DT_CENTER, {40, 50}, 20, 32},
        {DT_RIGHT, {70, 90}, 20, 32},
        {DT_VCENTER, {10, 10}, 54, 66},
        {DT_BOTTOM | DT_RIGHT, {70, 90}, 88, 100},
    };
    for (const Case& c : cases) {
        const TextLayout layout = Lay("aaaa\nbb", rect, c.format);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.lines[0].x, c.xs[0]) << c.format;
        EXPECT_EQ(layout.lines[1].x, c.xs[1]) << c.format;
        EXPECT_EQ(layout.lines[0].y, c.top) << c.format;
        EXPECT_EQ(layout.lines[1].y, c.top + kLineHeight) << c.format;
        EXPECT_EQ(layout.height, c.height) << c.format;
    }
}

// Bounds enclose the laid-out lines, not the rectangle. For example, 100 pixels of text centred in
// a width of 40 starts at (40 - 100) / 2 = -30. Empty text collapses to a zero-size rectangle at
// the rectangle's top-left corner, even when centred.
TEST(LayoutTest, CalcRectIsTheRectangleTheLinesCover) {
    struct Case {
        const char* text;
        gfx::Rect rect;
        uint32_t format;
        gfx::Rect bounds;
    } cases[] = {
        {"abc", {5, 5, 500, 500}, DT_SINGLELINE, {5, 5, 35, 21}},
        {"aaa bbb ccc", {0, 0, 75, 500}, DT_WORDBREAK, {0, 0, 70, 32}},
        {"aaaa\nbb", {0, 0, 100, 100}, DT_CENTER, {30, 0, 70, 32}},
        {"aaaa\nbb", {0, 0, 100, 100}, DT_RIGHT | DT_BOTTOM, {60, 68, 100, 100}},
        // Text wider than its rectangle overflows on both sides when centred.
        {"abcdefghij", {0, 0, 40, 16}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {-30, 0, 70, 16}},
        {"", {7, 8, 100, 100}, DT_CENTER | DT_VCENTER, {7, 8, 7, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lay(c.text, c.rect, c.format).bounds, c.bounds) << c.text;
    // Empty text reports zero height, even when it is vertically centred.
    EXPECT_EQ(Lay("", gfx::Rect{0, 0, 100, 100}, DT_VCENTER).height, 0);
}

}  // namespace
}  // namespace text
