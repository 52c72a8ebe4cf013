/*
 * Tests the lip-sync reader, writer and time lookups. Each test builds text lines into UTF-16LE
 * bytes, parses them into timed mouth-shape entries plus a speaker name, and compares the result
 * with expected entries or logged text. The damage cases check that entries read before a fault
 * are kept and that the log names the file and the line. The lookup tests select an entry by time,
 * and LipSyncStep reports a shape only when its motion name differs from the caller-held last
 * name.
 */
#include <gtest/gtest.h>

#include "media/LipSync.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace {

// A lip-sync file as the tools write it: UTF-16LE, with or without a byte-order mark.
platform::Bytes LipFile(const std::vector<std::string>& lines, bool byteOrderMark, const std::string& lineEnd) {
    // Every line gets the chosen ending, including the closing "end" line.
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return platform::Utf8ToUtf16Le(text, byteOrderMark);
}

// Each shape is three lines: a time in ms, a number that never appears in the expected entries,
// and a motion name.
const std::vector<std::string> kThreeShapes = {"120", "0", "Warden_lip3", "300", "1", "Warden_lip7",
                                               "650", "2", "Warden_lip1", "end"};

// Each entry is start, length and motion, and each starts where the previous time ended: the
// second starts at 120 and lasts 300 − 120 = 180 ms, and the third lasts 650 − 300 = 350 ms.
const std::vector<LipSyncEntry> kThreeEntries = {
    {0, 120, "Warden_lip3"}, {120, 180, "Warden_lip7"}, {300, 350, "Warden_lip1"}};

}  // namespace

TEST(ParseLipSync, ReadsTheSameShapesWhateverTheLineEndsAndMark) {
    for (bool mark : {true, false}) {
        for (const std::string lineEnd : {"\r\n", "\n"}) {
            // A line end of size 2 is the CR LF pair, so the trace shows which of the four
            // combinations failed.
            SCOPED_TRACE(testing::Message() << "mark " << mark << ", CR " << (lineEnd.size() == 2));
            const LipSyncTrack track = ParseLipSync(LipFile(kThreeShapes, mark, lineEnd), "Gate01.txt");
            EXPECT_EQ(track.entries, kThreeEntries);
            EXPECT_EQ(track.speaker, "Warden");
        }
    }
}

TEST(ParseLipSync, TheSpeakerIsWhatComesBeforeLipInTheFirstName) {
    struct Case {
        std::vector<std::string> lines;
        std::string speaker;
    };
    // A file holding only "end" has no speaker and logs nothing. Only the first motion name gives
    // the speaker. The match is case-sensitive, so "_Lip" yields no speaker.
    const Case cases[] = {
        {{"end"}, ""},
        {{"100", "0", "NPC_Mira_lip2", "end"}, "NPC_Mira"},
        {{"100", "0", "Tobin_lip2", "200", "0", "Rowan_lip4", "end"}, "Tobin"},
        {{"100", "0", "Tobin_Lip2", "end"}, ""},  // no "_lip": nobody's mouth, and it is logged
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        const LipSyncTrack track = ParseLipSync(LipFile(c.lines, true, "\r\n"), "line.txt");
        EXPECT_EQ(track.speaker, c.speaker) << c.lines[0];
        // This counts every line except "end" and reads them as triples: 7 lines give (7 − 1) / 3
        // = 2 entries.
        EXPECT_EQ(track.entries.size(), (c.lines.size() - 1) / 3);
        // The warning is expected only when at least one shape line exists and no speaker was
        // found.
        EXPECT_EQ(log.Contains("does not name its speaker"), c.lines.size() > 1 && c.speaker.empty());
    }
}

TEST(ParseLipSync, DamageKeepsTheShapesBeforeItAndNamesFileAndLine) {
    struct Case {
        std::vector<std::string> lines;
        size_t entriesKept;
        std::string logged;
    };
    const Case cases[] = {
        {{}, 0, "t1.txt: the file is empty"},
        {{"120", "0", "A_lip1", "abc", "0", "A_lip2", "end"}, 1, "line 4: expected the end time"},
        {{"12O", "0", "A_lip1", "end"}, 0, "found \"12O\""},
        {{"120", "0", "A_lip1", "100", "0", "A_lip2", "end"}, 1, "ends at 100 ms, before it starts (120 ms)"},
        {{"120", "0"}, 0, "ends in the middle of a mouth shape"},
        {{"120", "0", "A_lip1", "300", "0", "A_lip2"}, 2, "line 6: the closing \"end\" line is missing"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        const LipSyncTrack track = ParseLipSync(LipFile(c.lines, true, "\r\n"), "Sound/EN/Tobin/t1.txt");
        EXPECT_EQ(track.entries.size(), c.entriesKept) << c.logged;
        // Every message carries the path exactly as it was passed to the parser.
        EXPECT_TRUE(log.Contains("lip-sync file Sound/EN/Tobin/t1.txt")) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

TEST(EncodeLipSync, WritesWhatTheReaderReadsBack) {
    const platform::Bytes bytes = EncodeLipSync(kThreeEntries);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the UTF-16LE byte-order mark.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(ParseLipSync(bytes, "written").entries, kThreeEntries);
    // An empty list also survives the round trip as no entries.
    EXPECT_TRUE(ParseLipSync(EncodeLipSync({}), "empty").entries.empty());
}

TEST(LipSyncEntryAt, PicksTheLastShapeStartedByThatTime) {
    struct Case {
        double ms;
        int entry;  // -1: none
    };
    // A time before 0 finds nothing. 119.9 still falls in the first shape. Exactly 120 and exactly
    // 300 switch to the next shape. Times past the last end at 650 keep returning the last shape.
    const Case cases[] = {{-1, -1}, {0, 0}, {119.9, 0}, {120, 1}, {200, 1}, {299, 1}, {300, 2}, {350, 2}, {5000, 2}};
    for (const Case& c : cases) {
        const LipSyncEntry* entry = LipSyncEntryAt(kThreeEntries, c.ms);
        if (c.entry < 0) {
            EXPECT_EQ(entry, nullptr) << c.ms;
        } else {
            ASSERT_NE(entry, nullptr) << c.ms;
            EXPECT_EQ(*entry, kThreeEntries[c.entry]) << c.ms;
        }
    }
    // An empty list yields null for any time.
    EXPECT_EQ(LipSyncEntryAt({}, 100), nullptr);
}

TEST(LipSyncStep, AppliesEachNewMouthShapeOnce) {
    // The first two entries share a motion, so the second is not applied again. The frames step by
    // 16 ms from 0 to 496 and cover all four entries.
    const std::vector<LipSyncEntry> entries = {
        {0, 100, "Rowan_lip1"}, {100, 100, "Rowan_lip1"}, {200, 100, "Rowan_lip5"}, {300, 100, "Rowan_lip1"}};
    std::string lastApplied;
    std::vector<std::string> applied;
    for (double ms = 0; ms < 500; ms += 16) {
        // LipSyncStep returns a non-null result only when the motion differs from lastApplied, and
        // it updates lastApplied as it does so.
        if (auto entry = LipSyncStep(entries, ms, lastApplied)) applied.push_back(entry->motion);
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"Rowan_lip1", "Rowan_lip5", "Rowan_lip1"}));
    EXPECT_EQ(lastApplied, "Rowan_lip1");
}
