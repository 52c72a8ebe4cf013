/*
 * Checks the text conversions: UTF-16LE to UTF-8 and back, 8-bit text read as UTF-8 with a
 * per-byte Windows-1252 fallback, CR LF folding, code point counting and cutting, a line reader
 * over UTF-16 bytes, and ASCII-only string helpers.
 */
#include <gtest/gtest.h>

#include "platform/sys/Text.h"

namespace platform {

namespace {
// Turns each int into one byte, so a table can list byte values directly.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}
}  // namespace

TEST(Utf16, DecodesBomAsciiCjkSurrogatesAndDamage) {
    struct Case {
        Bytes in;
        std::string out;
    };
    // A leading FF FE mark is dropped and is also optional. A lone high surrogate becomes U+FFFD,
    // and decoding goes on with the next unit. An odd final byte is dropped.
    const Case cases[] = {
        {B({0xFF, 0xFE, 'A', 0, 'b', 0}), "Ab"},
        {B({'A', 0, 'b', 0}), "Ab"},                                // no byte-order mark
        {B({0xFF, 0xFE, 0x87, 0x65, 0x2C, 0x67}), "文本"},          // the dialogue header column
        {B({0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},          // a surrogate pair
        {B({0x3D, 0xD8, 'x', 0}), "\xEF\xBF\xBDx"},                 // an unpaired high surrogate
        {B({'A', 0, 'B'}), "A"},                                    // a final odd byte
        {B({}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16LeToUtf8(c.in), c.out);
}

TEST(Utf16, RoundTripsWithAndWithoutMark) {
    const std::string text = "Rowan & Tobin, 文本 \xF0\x9F\x98\x80\r\n";
    // Encoding with a mark and decoding again gives back the original text, including CR LF and a
    // character outside the basic plane.
    EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(text, true)), text);
    const Bytes marked = Utf8ToUtf16Le("A", true);
    EXPECT_EQ(marked, B({0xFF, 0xFE, 'A', 0}));
    EXPECT_EQ(Utf8ToUtf16Le("A", false), B({'A', 0}));
}

TEST(EightBit, KeepsUtf8AndFallsBackToWindows1252PerByte) {
    struct Case {
        Bytes in;
        std::string out;
    };
    // Valid UTF-8 sequences pass through unchanged. Any byte that does not start a complete,
    // shortest-form sequence is mapped alone through Windows-1252. A leading UTF-8 mark is
    // removed.
    const Case cases[] = {
        {B({'a', 'b'}), "ab"},
        {B({0xC3, 0xA9}), "\xC3\xA9"},                      // valid UTF-8 e-acute stays
        {B({0xE9, 't', 0xE9}), "\xC3\xA9t\xC3\xA9"},         // Windows-1252 e-acute
        {B({0x80}), "\xE2\x82\xAC"},                        // the euro sign
        {B({0x93, 'q', 0x94}), "\xE2\x80\x9Cq\xE2\x80\x9D"}, // curly quotes
        {B({0xC3, 'x'}), "\xC3\x83x"},                      // a cut sequence is 1252
        {B({0xC0, 0x80}), "\xC3\x80\xE2\x82\xAC"},          // overlong form is not UTF-8
        {B({0xEF, 0xBB, 0xBF, 'z'}), "z"},                  // UTF-8 byte-order mark
    };
    for (const Case& c : cases) EXPECT_EQ(EightBitToUtf8(c.in), c.out);
}

TEST(TextMode, OnlyCrLfPairsBecomeLf) {
    // Traced: a, CR LF becomes LF, b, a lone CR stays, c, LF stays, CR LF becomes LF, and the
    // final lone CR stays.
    EXPECT_EQ(ToTextModeNewlines("a\r\nb\rc\n\r\n\r"), "a\nb\rc\n\n\r");
}

TEST(Codepoints, CountAndCut) {
    // Counts code points, not bytes: the middle character takes three UTF-8 bytes but counts once,
    // and FirstCodepoints keeps it whole.
    EXPECT_EQ(CodepointCount("a文b"), 3u);
    EXPECT_EQ(FirstCodepoints("a文bc", 2), "a文");
    EXPECT_EQ(FromCodepoints(ToCodepoints("x\xE2\x82\xAC")), "x\xE2\x82\xAC");
    // An invalid byte becomes one U+FFFD code point.
    EXPECT_EQ(ToCodepoints("\xFF"), std::u32string(1, 0xFFFD));
}

TEST(Utf16LineReader, SplitsLinesLikeTheGameReadsThem) {
    const std::string text = "first,1\r\nsecond,2\nthird";
    const Bytes bytes = Utf8ToUtf16Le(text, true);
    Utf16LineReader reader(bytes);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    // Lines end at CR LF or LF, and the last line is returned even without a terminator.
    EXPECT_EQ(lines, (std::vector<std::string>{"first,1", "second,2", "third"}));

    const Bytes trailing = Utf8ToUtf16Le("only\r\n", true);
    Utf16LineReader trailingReader(trailing);
    lines.clear();
    while (trailingReader.Next(line)) lines.push_back(line);
    // A terminator at the very end does not produce an extra empty line.
    EXPECT_EQ(lines, std::vector<std::string>{"only"});
}

TEST(Strings, CaseHelpersAndSplitting) {
    EXPECT_TRUE(EqualsIgnoreCase("Hall.XWF", "hall.xwf"));
    EXPECT_FALSE(EqualsIgnoreCase("Hall", "Hal"));
    // Only ASCII letters are lowered, so the multi-byte capital stays as it is.
    EXPECT_EQ(AsciiLower("ÄBc"), "Äbc");
    EXPECT_TRUE(EndsWithIgnoreCase("Gate.Xwf", ".xwf"));
    // Empty fields between separators are kept, and an empty input gives one empty field.
    EXPECT_EQ(Split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("", ';'), std::vector<std::string>{""});
    // Spaces, tabs, CR and LF are trimmed at both ends, while the inner space stays.
    EXPECT_EQ(TrimSpaces(" \t x y \r\n"), "x y");
}

}  // namespace platform
