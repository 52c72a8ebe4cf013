// The saved game's bytes: the exact layout, what is left out, and how damaged files are refused.
#include <gtest/gtest.h>

#include "platform/sys/Text.h"
#include "save/SaveFile.h"

namespace {

// Every person gets the orientation {0, 0.5, 0, -0.75}; each part is exact both in binary and when
// written with six decimals, so it reads back equal.
PersonInfo Person(std::string name, math::Vec3 position, std::string scene, std::string camera, bool leading,
                  std::string model = {}) {
    PersonInfo person;
    person.name = std::move(name);
    person.position = position;
    person.orientation = {0, 0.5f, 0, -0.75f};
    person.scene = std::move(scene);
    person.camera = std::move(camera);
    person.leading = leading;
    person.modelFile = std::move(model);
    return person;
}

// Holds three persons: Rowan leads, Tobin follows, and the Warden has no model file, the camera
// "NULL" and the default motion "Sit". Every other list has at least one row, so each section
// carries data.
SaveRecords FullRecords() {
    SaveRecords records;
    records.persons = {Person("Rowan", {10.5f, 0, -3.25f}, "Gate.gd", "GateWide", true, "Role\\Rowan\\Rowan.xmf"),
                       Person("Tobin", {12, 0, -3}, "Gate.gd", "GateWide", false, "Role\\Tobin\\Tobin.xmf"),
                       Person("Warden", {-40, 1.5f, 7}, "Hall.gd", "NULL", false)};
    records.persons[1].following = true;
    records.persons[2].defaultMotion = "Sit";
    records.clues = {{"H_metWarden", "Met the warden", "gate"}, {"KeyHidden", "", "planter"}};
    records.items = {{"key", "A brass key", "", "key.tga"}, {"itemBlank", "", "", "itemBlank.tga"}};
    records.diary = {"Day one", "We arrived at the gate.", "Clock", "It chimes at noon."};
    records.mode = "3";
    records.progress = 4;
    records.heardLines = {{"a1a", 1}, {"b2c", 0}};
    records.music = "Hall.wav";
    records.nodeVisibility = {{"Warden", "Hat", "Head", "0"}};
    records.timers = {{"chime", 20000}, {"time1", 15000}};
    return records;
}

// Compares section by section, so a failure names the section as well as the case.
void ExpectSameRecords(const SaveRecords& read, const SaveRecords& written, const char* what) {
    EXPECT_EQ(read.persons, written.persons) << what;
    EXPECT_EQ(read.clues, written.clues) << what;
    EXPECT_EQ(read.items, written.items) << what;
    EXPECT_EQ(read.diary, written.diary) << what;
    EXPECT_EQ(read.mode, written.mode) << what;
    EXPECT_EQ(read.progress, written.progress) << what;
    EXPECT_EQ(read.heardLines, written.heardLines) << what;
    EXPECT_EQ(read.music, written.music) << what;
    EXPECT_EQ(read.nodeVisibility, written.nodeVisibility) << what;
    EXPECT_EQ(read.timers, written.timers) << what;
}

// change is a plain function pointer; the captureless lambdas below convert to it.
struct RoundTripCase {
    const char* what;
    void (*change)(SaveRecords&);
};

// Each case edits a fresh copy of the full records, encodes it with empty story rules and parses
// it back. Every section must come back equal, including empty lists, "NULL" music, an empty mode,
// progress -10, non-ASCII text and a single person.
TEST(SaveFileFormat, EverySectionComesBackAsItWasWritten) {
    const RoundTripCase cases[] = {
        {"everything filled", [](SaveRecords&) {}},
        {"empty lists",
         [](SaveRecords& r) {
             r.clues.clear();
             r.items.clear();
             r.diary.clear();
             r.heardLines.clear();
             r.nodeVisibility.clear();
             r.timers.clear();
         }},
        {"no music, no mode, first-play progress",
         [](SaveRecords& r) {
             r.music = "NULL";
             r.mode = "";
             r.progress = -10;
         }},
        {"text outside ASCII and empty cells",
         [](SaveRecords& r) {
             r.clues = {{"Schlüssel", "", ""}};
             r.diary = {"Café", ""};
             r.persons[2].scene = "Hôtel.gd";
         }},
        {"only the leader", [](SaveRecords& r) { r.persons.resize(1); }},
    };
    for (const RoundTripCase& c : cases) {
        SaveRecords records = FullRecords();
        c.change(records);
        const SaveParseResult read = ParseSaveFile(EncodeSaveFile(records, {}));
        ASSERT_TRUE(read.Ok()) << c.what << ": " << read.error;
        ExpectSameRecords(read.records, records, c.what);
    }
}

// The character section gives the count, then for each person: name, model, three position values
// and four orientation values with six decimals, scene, camera, the following flag, the leading
// flag, the default motion and an empty line. Fields left unset come out as their defaults:
// progress -10, music "NULL", default motion "Default" and zero diary strings. Each section opens
// with <Name> and closes with <\Name>, and the file ends in "<end>" with no newline.
TEST(SaveFileFormat, TheBytesOfASmallSave) {
    SaveRecords records;
    PersonInfo rowan = Person("Rowan", {1, 2, 3}, "Gate.gd", "Wide", true, "Role\\Rowan\\Rowan.xmf");
    rowan.orientation = {0, 0, 0, 1};
    records.persons = {rowan};
    records.clues = {{"c", "s", "r"}};
    records.mode = "1";
    records.heardLines = {{"x1", 1}};
    records.timers = {{"t", 500}};
    const std::string expected =
        "<Character>\nCharacterNum\t1\nRowan\nRole\\Rowan\\Rowan.xmf\n"
        "1.000000\n2.000000\n3.000000\n0.000000\n0.000000\n0.000000\n1.000000\n"
        "Gate.gd\nWide\n0\n1\nDefault\n\n<\\Character>\n"
        "<Clue>\nc\ns\nr\n<\\Clue>\n<Item>\n<\\Item>\n<Diary>\nDiaryNum\t0\n<\\Diary>\n"
        "<Mode>\n1\n<\\Mode>\n<Proc>\n-10\n<\\Proc>\n<DiaClue>\nx1\n1\n<\\DiaClue>\n"
        "<BGMusic>\nNULL\n<\\BGMusic>\n<NodeVisible>\n<\\NodeVisible>\n<TimeEntity>\nt\n500\n<\\TimeEntity>\n<end>";
    const platform::Bytes bytes = EncodeSaveFile(records, {});
    ASSERT_GE(bytes.size(), 2u);
    // The file is UTF-16LE and starts with the byte-order mark FF FE; the true passed to
    // Utf8ToUtf16Le adds that mark to the expected bytes.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes, platform::Utf8ToUtf16Le(expected, true));
}

// With togetherFlag among the clues, the second person is written at tobinPlace's strings exactly
// as given, in tobinScene and tobinCamera, following and not leading. The clue "talk_nosave_1" and
// the flag clue itself are not written. A diary of three strings loses its last, unpaired string.
TEST(SaveFileFormat, UnsavedCluesTheTogetherFlagAndAHalfJournalEntryAreLeftOut) {
    SaveStoryRules rules;
    rules.togetherFlag = "StayTogether";
    rules.tobinPlace = {"1307.00", "0.0", "523", "0", "-0.430116", "0", "-0.902774"};
    rules.tobinScene = "Study.gd";
    rules.tobinCamera = "StudyDesk";
    SaveRecords records = FullRecords();
    records.clues = {{"first", "", ""}, {"talk_nosave_1", "", ""}, {"StayTogether", "", ""}, {"last", "", ""}};
    records.diary = {"a", "b", "c"};

    const platform::Bytes bytes = EncodeSaveFile(records, rules);
    const std::string text = platform::Utf16LeToUtf8(bytes);
    EXPECT_NE(text.find("Tobin\nRole\\Tobin\\Tobin.xmf\n1307.00\n0.0\n523\n0\n-0.430116\n0\n-0.902774\nStudy."
                        "gd\nStudyDesk\n1\n0\n"),
              std::string::npos);
    const SaveParseResult read = ParseSaveFile(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.records.clues, (std::vector<story::ClueRow>{{"first", "", ""}, {"last", "", ""}}));
    EXPECT_EQ(read.records.diary, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(read.records.persons[1].position.x, 1307.0f);
    EXPECT_EQ(read.records.persons[1].scene, "Study.gd");
    // Without the flag the second brother is written where he stands.
    records.clues.erase(records.clues.begin() + 2);
    const SaveParseResult apart = ParseSaveFile(EncodeSaveFile(records, rules));
    ASSERT_TRUE(apart.Ok()) << apart.error;
    EXPECT_EQ(apart.records.persons[1], records.persons[1]);
}

// Replaces only the first occurrence, and fails the calling test when the text is absent, so a
// damage case cannot pass on unchanged text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct DamageCase {
    const char* what;
    std::string (*damage)(const std::string& text);
    const char* message;  // part of the error
};

// Each damage is applied to the UTF-8 text of a good save, which is then re-encoded with the mark;
// parsing must fail with an error containing the case's message.
TEST(SaveFileFormat, DamagedFilesAreRefusedWithWhatIsWrong) {
    const std::string good = platform::Utf16LeToUtf8(EncodeSaveFile(FullRecords(), {}));
    // "10.500000" is Rowan's x. In "nobody leads", the first "GateWide\n0\n1\n" is Rowan's, since
    // Tobin's reads "1\n0", so changing it leaves no one leading.
    const DamageCase cases[] = {
        {"cut before <end>", [](const std::string& t) { return t.substr(0, t.find("<TimeEntity>")); }, "cut short"},
        {"cut inside a person", [](const std::string& t) { return t.substr(0, t.find("GateWide")); }, "cut short"},
        {"no <end>", [](const std::string& t) { return Replaced(t, "<end>", ""); }, "<end>"},
        {"a position that is not a number", [](const std::string& t) { return Replaced(t, "10.500000", "ten"); },
         "not a number"},
        {"more characters counted than written",
         [](const std::string& t) { return Replaced(t, "CharacterNum\t3", "CharacterNum\t4"); }, "characters"},
        {"a clue cut to two lines", [](const std::string& t) { return Replaced(t, "planter\n", ""); }, "<Clue>"},
        {"an item cut to three lines", [](const std::string& t) { return Replaced(t, "key.tga\n", ""); }, "<Item>"},
        {"a timer delay that is not a number", [](const std::string& t) { return Replaced(t, "20000", "soon"); },
         "chime"},
        {"a section missing", [](const std::string& t) { return Replaced(t, "<Proc>\n4\n<\\Proc>\n", ""); }, "<Proc>"},
        {"a section never closed", [](const std::string& t) { return Replaced(t, "<\\Mode>\n", ""); }, "<\\Mode>"},
        {"a journal count past its strings",
         [](const std::string& t) { return Replaced(t, "DiaryNum\t4", "DiaryNum\t9"); }, "strings"},
        {"nobody leads", [](const std::string& t) { return Replaced(t, "GateWide\n0\n1\n", "GateWide\n0\n0\n"); },
         "leading"},
    };
    for (const DamageCase& c : cases) {
        const SaveParseResult read = ParseSaveFile(platform::Utf8ToUtf16Le(c.damage(good), true));
        EXPECT_FALSE(read.Ok()) << c.what;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << c.what << ": " << read.error;
    }
}

// Bytes that are not a save are refused: nothing at all, UTF-16 without the mark, eight-bit text,
// and a good save cut by one byte so that its last UTF-16 unit is incomplete.
TEST(SaveFileFormat, WhatIsNotASaveIsRefused) {
    const platform::Bytes good = EncodeSaveFile(FullRecords(), {});
    platform::Bytes oddLength = good;
    oddLength.pop_back();
    const std::pair<const char*, platform::Bytes> cases[] = {
        {"empty", {}},
        {"without the byte-order mark", platform::Utf8ToUtf16Le("<Character>\n", false)},
        {"eight-bit text", platform::Bytes{'<', 'C', 'h', 'a', 'r', '>', '\n'}},
        {"half a character at the end", oddLength},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(ParseSaveFile(bytes).Ok()) << what;
}

// A stray line between sections and CRLF line ends inside a section still parse to the same
// records.
TEST(SaveFileFormat, LinesBetweenSectionsAndCarriageReturnsAreTolerated) {
    std::string text = platform::Utf16LeToUtf8(EncodeSaveFile(FullRecords(), {}));
    text = Replaced(text, "<Clue>", "a note someone left\n<Clue>");
    text = Replaced(text, "<Mode>\n3\n", "<Mode>\r\n3\r\n");
    const SaveParseResult read = ParseSaveFile(platform::Utf8ToUtf16Le(text, true));
    ASSERT_TRUE(read.Ok()) << read.error;
    ExpectSameRecords(read.records, FullRecords(), "tolerated");
}

}  // namespace
