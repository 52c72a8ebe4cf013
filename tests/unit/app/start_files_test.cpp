/*
 * These tests check ParseLoadingInfo and ParseInitFile on UTF-16LE text, which the Utf16 helper
 * builds from UTF-8 literals. Lines are separated by CRLF.
 */
#include <gtest/gtest.h>

#include "app/state/StartFiles.h"

namespace app {

namespace {
platform::Bytes Utf16(const std::string& text) { return platform::Utf8ToUtf16Le(text, true); }
}  // namespace

TEST(LoadingInfo, PairsOfTextAndLeadingNumber) {
    // Each line pairs its text before the first comma with the leading digits of the second field,
    // or 0 if there are none: "7x" gives 7, while "abc" and "A,b,3" give 0. A line without a comma
    // gets 0, and an empty line adds no pair.
    const auto pairs = ParseLoadingInfo(Utf16("Gate,12\r\nHall,7x\r\nno number,\r\nOdd,abc\r\nA,b,3\r\nplain\r\n\r\n"));
    const std::vector<std::pair<std::string, int>> expected = {
        {"Gate", 12}, {"Hall", 7}, {"no number", 0}, {"Odd", 0}, {"A", 0}, {"plain", 0}};
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(ParseLoadingInfo(Utf16("")).empty());
}

TEST(InitFile, FirstLineGivesSceneCameraAndStartPoint) {
    struct Case {
        std::string file;
        NewGameStart expected;
    };
    const Case cases[] = {
        {"Gate,GateCam1,SP_Start\r\nignored,x,y\r\n", {"Gate", "GateCam1", "SP_Start"}},
        {"Gate,GateCam1,SP_Start", {"Gate", "GateCam1", "SP_Start"}},
        {"Gate,GateCam1\r\n", {"Gate", "GateCam1", ""}},
        {"", {"", "", ""}},
    };
    for (const Case& c : cases) {
        const NewGameStart start = ParseInitFile(Utf16(c.file));
        EXPECT_EQ(start.scene, c.expected.scene);
        EXPECT_EQ(start.camera, c.expected.camera);
        EXPECT_EQ(start.startPoint, c.expected.startPoint);
    }
}

}  // namespace app
