/*
 * Checks the small text routines under the model readers: finding tags, reading an attribute
 * inside one tag, counting list values, taking a frame's text, pattern scanning, tokenizing,
 * number conversion and whole-file reading. Most tests are tables of input and expected output.
 * Failure rows seed the output variables and check that they keep their earlier values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelSamples.h"
#include "render/Markup.h"

namespace render {

namespace {

// Collects tokens until Next returns an empty view, which marks the end of the text.
std::vector<std::string> Tokens(std::string_view text, std::string_view delimiters) {
    Tokenizer tokens(text, delimiters);
    std::vector<std::string> out;
    for (std::string_view token = tokens.Next(); !token.empty(); token = tokens.Next()) out.emplace_back(token);
    return out;
}

}  // namespace

TEST(FindNextTag, ReportsTheNextTagThatStartsWithALetterDigitOrSlash) {
    struct Case {
        std::string text;
        std::string name;
        size_t offset;
    };
    // The expected offset is one past the tag's closing '>': 17 for the 17-character first text,
    // and 13 for the second, whose '>' sits at index 12. The third text shows that '<' followed by
    // a blank or '!' is passed over. With no tag the result is 0 and the name is cleared.
    const Case cases[] = {
        {"<Material id=\"1\">", "Material", 17},
        {"  </Material> rest", "/Material", 13},
        {"< Space><! comment><Ambient>", "Ambient", 28},
        {"<3DS>", "3DS", 5},
        {"a < b <Frame_1 id>", "Frame", 18},  // the name stops at the underscore
        {"<!-- only -->", "", 0},
        {"<Open without end", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        // Seeded with a stale value so that the empty-name rows prove FindNextTag overwrites it.
        std::string name = "stale";
        EXPECT_EQ(FindNextTag(c.text, name), c.offset) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    std::string name;
    size_t start = 99;
    // The optional third argument receives the offset of the tag's '<', here 6, after '<!x>' is
    // skipped.
    FindNextTag("ab<!x><Node>", name, &start);
    EXPECT_EQ(start, 6u);
}

TEST(AttributeRoutines, ReadInsideTheFirstTagOfTheElementOnly) {
    const std::string text = "<Node id=\"7\" name=\"Bip01 Head\" nodeid=\"3\" count=\"-12x\">\n<Other id=\"9\">";
    int value = -1;
    // On success the return is the offset just past the element's first tag, which here is where
    // the newline sits.
    EXPECT_EQ(ReadIntAttribute(text, "Node", "id", value), text.find('\n'));
    EXPECT_EQ(value, 7);
    // Conversion takes the leading number, so "-12x" gives -12.
    EXPECT_GT(ReadIntAttribute(text, "Node", "count", value), 0u);
    EXPECT_EQ(value, -12);
    // "id" is a plain substring search: it is also found at the end of a longer name.
    EXPECT_GT(ReadIntAttribute(text, "Other", "id", value), 0u);
    EXPECT_EQ(value, 9);

    std::string name = "previous";
    // The value runs to its closing quote, blanks included.
    EXPECT_GT(ReadStringAttribute(text, "Node", "name", name), 0u);
    EXPECT_EQ(name, "Bip01 Head");

    struct Missing {
        std::string text;
        std::string element;
        std::string attribute;
    };
    // Each row must return 0 from both readers and leave both outputs untouched, which the loop
    // checks against the seeded 42 and "previous".
    const Missing missing[] = {
        {text, "Mesh", "id"},                      // no such element
        {text, "Node", "parent"},                  // no such attribute
        {"<Node a=\"1\"> parent=\"2\"", "Node", "parent"},  // beyond the tag's end
        {"<Node parent=\"2\"", "Node", "parent"},  // the tag never ends
        {"<Node parent=>", "Node", "parent"},      // the value would start past the tag
    };
    for (const Missing& m : missing) {
        int number = 42;
        std::string string = "previous";
        EXPECT_EQ(ReadIntAttribute(m.text, m.element, m.attribute, number), 0u) << m.text;
        EXPECT_EQ(ReadStringAttribute(m.text, m.element, m.attribute, string), 0u) << m.text;
        EXPECT_EQ(number, 42) << m.text;
        EXPECT_EQ(string, "previous") << m.text;
    }

    std::string open = "x";
    // Without a closing quote, the value ends at the tag's '>'.
    ReadStringAttribute("<Texture path=\"no closing quote>", "Texture", "path", open);
    EXPECT_EQ(open, "no closing quote");
}

TEST(CountListValues, CountsCommaSeparatedValuesOfANodeAttribute) {
    struct Case {
        std::string text;
        std::string attribute;
        int count;
    };
    // The count is the number of commas plus one. An empty or absent value, one past the tag's
    // end, or one on an element other than Node counts 0. The last row shows that the routine
    // works for any attribute name.
    const Case cases[] = {
        {"<Node id=\"1\" child=\"5,2,9\">", "child", 3},
        {"<Node id=\"1\" child=\"4\">", "child", 1},
        {"<Node id=\"1\" child=\"\">", "child", 0},
        {"<Node id=\"1\">", "child", 0},
        {"<Node id=\"1\"> child=\"1,2\"", "child", 0},
        {"<Mesh child=\"1,2\">", "child", 0},
        {"<Node parent=\"3\" child=\"1,2\">", "parent", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountListValues(c.text, c.attribute), c.count) << c.text;
}

TEST(ReadFrameText, CopiesTheTextOfTheFirstFrame) {
    std::string out = "previous";
    // The return is the length of the copied text, 11 characters, not an offset. The backslash is
    // kept as written and the second Frame is ignored.
    EXPECT_EQ(ReadFrameText("<Frame id=\"0\">Tex\\eye.tga</Frame><Frame>b</Frame>", out), 11u);
    EXPECT_EQ(out, "Tex\\eye.tga");
    // A missing Frame, an unclosed tag and an unclosed element each return 0 and leave the output
    // as it was.
    for (const char* text : {"<Texture>x</Texture>", "<Frame id=\"0\"", "<Frame id=\"0\">never closed"}) {
        std::string untouched = "previous";
        EXPECT_EQ(ReadFrameText(text, untouched), 0u) << text;
        EXPECT_EQ(untouched, "previous") << text;
    }
}

TEST(ScanPattern, MatchesLiteralsAndConvertsLikeTheCLibrary) {
    int a = -1, b = -1, c = -1;
    // The return is how many fields were converted, counted as sscanf counts them.
    EXPECT_EQ(ScanPattern("<Render node=\"3\" mesh=\"2\" material=\"1\">",
                          "<Render node=\"%d\" mesh=\"%d\" material=\"%d\">", {&a, &b, &c}),
              3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(c, 1);

    // A value that does not match leaves it and every later field as they were.
    a = b = c = -1;
    EXPECT_EQ(ScanPattern("<Render node=\"3\" mesh=\"x\" material=\"1\">",
                          "<Render node=\"%d\" mesh=\"%d\" material=\"%d\">", {&a, &b, &c}),
              1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);

    // A blank in the pattern takes any run of blanks, or none; numbers skip leading blanks.
    float row[4] = {};
    // The pattern's three tabs take the text's four tabs and the blank. "+.25" converts to 0.25
    // and "3e2" to 300.
    EXPECT_EQ(ScanPattern("\t\t\t\t 1.5, -2,3e2,+.25\n", "\t\t\t%f,%f,%f,%f", {&row[0], &row[1], &row[2], &row[3]}), 4);
    EXPECT_EQ(row[0], 1.5f);
    EXPECT_EQ(row[1], -2.0f);
    EXPECT_EQ(row[2], 300.0f);
    EXPECT_EQ(row[3], 0.25f);
    float version = 1.0f;
    EXPECT_EQ(ScanPattern("version=\"1.01\">", "version=\"%f\">", {&version}), 1);
    EXPECT_EQ(version, 1.01f);
    // Empty text converts nothing and returns 0.
    EXPECT_EQ(ScanPattern("", "%d", {&a}), 0);
}

TEST(Tokenizer, DelimiterSetsDifferOnlyInTheEqualsSign) {
    const std::string element = "<Position count=\"8\">\n\t1.0,2,3 </Position>";
    // kDelimitersB keeps '=' inside the token, giving "count=", while kDelimitersA splits on it.
    // In both outputs, angle brackets, quotes, blanks, newlines and commas only separate tokens.
    EXPECT_EQ(Tokens(element, kDelimitersB),
              (std::vector<std::string>{"Position", "count=", "8", "1.0", "2", "3", "/Position"}));
    EXPECT_EQ(Tokens(element, kDelimitersA),
              (std::vector<std::string>{"Position", "count", "8", "1.0", "2", "3", "/Position"}));
    EXPECT_EQ(Tokens("a=\"1\"", kDelimitersB), (std::vector<std::string>{"a=", "1"}));
    EXPECT_EQ(Tokens("a=\"1\"", kDelimitersA), (std::vector<std::string>{"a", "1"}));
    EXPECT_TRUE(Tokens(" <>\"\t\n,", kDelimitersB).empty());

    Tokenizer tokens("<Node id=\"4\"> 2.5 x", kDelimitersB);
    // Skip(2) passes "Node" and "id=", so the next token is "4".
    tokens.Skip(2);
    EXPECT_EQ(tokens.NextInt(), 4);
    EXPECT_EQ(tokens.NextReal(), 2.5f);
    EXPECT_EQ(tokens.NextReal(), 0.0f);  // no number converts to 0
    // After the failed conversion of "x", the tokenizer is at the end and Next returns an empty
    // view.
    EXPECT_TRUE(tokens.AtEnd());
    EXPECT_EQ(tokens.Next(), "");
}

TEST(Conversions, TakeTheLeadingNumberOfAToken) {
    const std::pair<std::string, int> ints[] = {
        {"42", 42}, {"-7", -7}, {"+3", 3}, {" 12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
    };
    // Leading blanks are skipped and trailing text is ignored. An overflowing value saturates at
    // 2147483647, the largest int.
    for (const auto& [token, value] : ints) EXPECT_EQ(ToInt(token), value) << token;
    const std::pair<std::string, float> reals[] = {
        {"0.5", 0.5f}, {"-1e-3", -0.001f}, {".25", 0.25f}, {"3.", 3.0f}, {"1.#QNAN", 1.0f}, {"x1", 0.0f}, {"", 0.0f},
        {"1e999", 0.0f},
    };
    // Only the leading number counts, so "1.#QNAN" gives 1. The out-of-range "1e999" gives 0, not
    // infinity.
    for (const auto& [token, value] : reals) EXPECT_EQ(ToReal(token), value) << token;
}

TEST(ReadWholeTextFile, ReadsEightBitTextInTextMode) {
    samples::ScratchFolder folder;
    const std::string text = "<Model name=\"Caf\xE9\">\n\t<Frame>1</Frame>\n";
    // Both files must read to the same text, because text mode turns CRLF into LF.
    const auto unix = ReadWholeTextFile(folder.Write("lf.xmf", text));
    const auto windows = ReadWholeTextFile(folder.Write("crlf.xmf", samples::WithCrLf(text)));
    EXPECT_EQ(unix.result, ModelResult::Ok);
    EXPECT_EQ(windows.result, ModelResult::Ok);
    EXPECT_EQ(unix.text, windows.text);
    // The expected text shows the single 8-bit byte coming back as a two-byte UTF-8 sequence.
    EXPECT_EQ(unix.text, "<Model name=\"Caf\xC3\xA9\">\n\t<Frame>1</Frame>\n");  // Windows-1252 e-acute

    // The explicit length keeps the zero byte in the file. Reading stops at that byte, so
    // everything after it is lost.
    const auto cut = ReadWholeTextFile(folder.Write("zero.xmf", std::string("<Model>\0<Hidden>", 16)));
    EXPECT_EQ(cut.text, "<Model>");
    // A missing file is reported in result, not by an empty text alone.
    EXPECT_EQ(ReadWholeTextFile(folder.path() / "missing.xmf").result, ModelResult::CannotOpen);
}

}  // namespace render
