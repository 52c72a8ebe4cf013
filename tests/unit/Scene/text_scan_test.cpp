/*
 * Tests the text-scanning helpers: dropping one final line break, splitting on a set of separator
 * characters, and a cursor that reads floats, float lists, integers and words from a string. The
 * cases pin C-runtime-like rules. Integers clamp and stop at a point, and a float list stops at
 * the first comma not right after a number. Word limits count characters rather than bytes, and
 * float text reads back to the same value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Scene/TextScan.h"

namespace {

using scene::TextCursor;

TEST(TextScan, OnlyAFinalLineBreakIsDropped) {
    struct Case {
        const char* text;
        const char* read;
    } cases[] = {
        {"Size= 1, 2, 3\n", "Size= 1, 2, 3"},
        {"Size= 1, 2, 3", "Size= 1, 2, 3"},  // no line break: the last value is kept
        {"a\n\n", "a\n"},
        {"", ""},
        {"\n", ""},
    };
    // Only one trailing newline goes, so "a\n\n" keeps one, and empty input stays empty.
    for (const Case& c : cases) EXPECT_EQ(scene::DropFinalLineBreak(c.text), c.read) << c.text;
}

TEST(TextScan, TokensSkipEmptyPieces) {
    // Each character of the second argument is a separator. Runs of them yield no empty tokens, so
    // a string of only separators gives none.
    EXPECT_EQ(scene::Tokenize("<A, \"b\">\n\tc==d", " ,=<>\t\n\""), (std::vector<std::string>{"A", "b", "c", "d"}));
    EXPECT_TRUE(scene::Tokenize(" ,, ", " ,").empty());
}

TEST(TextScan, FloatListsNeedTheCommaRightAfterANumber) {
    struct Case {
        const char* text;
        int read;
    } cases[] = {
        {"1,2,3", 3},
        {" 1, 2,\n 3", 3},  // blanks before a number are fine
        {"1 ,2,3", 1},      // but not before the comma
        {"1,x,3", 1},
        {"+1.5e1,-.5,2.", 3},
        {"", 0},
    };
    // ReadFloatList returns how many values it stored before stopping. "1 ,2,3" stops after one
    // because a blank comes before the comma, and "1,x,3" stops at the non-number.
    for (const Case& c : cases) {
        float values[3] = {};
        TextCursor cursor(c.text);
        EXPECT_EQ(cursor.ReadFloatList(values, 3), c.read) << c.text;
    }
    // A leading sign, an exponent, a missing integer part and a trailing point all parse: +1.5e1
    // is 15, -.5 is -0.5, and 2. is 2.
    float values[3] = {};
    TextCursor cursor("+1.5e1,-.5,2.");
    cursor.ReadFloatList(values, 3);
    EXPECT_FLOAT_EQ(values[0], 15.0f);
    EXPECT_FLOAT_EQ(values[1], -0.5f);
    EXPECT_FLOAT_EQ(values[2], 2.0f);
}

TEST(TextScan, IntegersReadLikeTheCRuntime) {
    EXPECT_EQ(scene::LeadingInt("  42abc"), 42);
    EXPECT_EQ(scene::LeadingInt("-7"), -7);
    EXPECT_EQ(scene::LeadingInt("x1"), 0);
    // With no leading digits the result is 0. Values past the int range clamp to 2147483647, the
    // largest 32-bit int, rather than wrapping.
    EXPECT_EQ(scene::LeadingInt("99999999999"), 2147483647);
    TextCursor cursor("1.9");
    EXPECT_EQ(cursor.ReadInt(), 1);  // "%d" stops at the point
}

TEST(TextScan, WordsStopAtBlanksAndAtTheCharacterLimit) {
    // A word runs to the next blank, so the quote stays part of Ground_1\". Past the end, the
    // cursor yields an empty word.
    TextCursor cursor("  Ground_1\" type");
    EXPECT_EQ(cursor.ReadWord(), "Ground_1\"");
    EXPECT_EQ(cursor.ReadWord(), "type");
    EXPECT_EQ(cursor.ReadWord(), "");
    // The limit of 2 counts characters, so é, two bytes in UTF-8, is kept whole.
    TextCursor limited("héllo");
    EXPECT_EQ(limited.ReadWord(2), "hé");  // characters, not bytes
}

TEST(TextScan, FloatTextReadsBackExactly) {
    // Each value, from 1e-7 to the largest finite float, must survive FloatText then ReadFloat
    // unchanged. -0.0 is written as "0", and the 0 it reads back compares equal to it.
    for (float value : {0.1f, -12.0f, 1e-7f, 3.4028235e38f, 1.0f / 3.0f, -0.0f}) {
        const std::string text = scene::FloatText(value);
        TextCursor cursor(text);
        EXPECT_EQ(cursor.ReadFloat(), value) << text;
    }
    EXPECT_EQ(scene::FloatText(-0.0f), "0");
    // Text beyond the float range reads as infinity rather than failing.
    TextCursor huge("1e999");
    EXPECT_EQ(huge.ReadFloat(), std::numeric_limits<float>::infinity());
}

}  // namespace
