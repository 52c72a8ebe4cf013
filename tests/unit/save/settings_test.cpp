// The settings file: its exact bytes, how damaged or short files read, and keeping it on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scene/DrawScene.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "save/Settings.h"
#include "unit/platform/audio/TestSounds.h"

namespace {

namespace fs = std::filesystem;

// Encodes as UTF-16LE, with the byte-order mark unless `mark` is false.
platform::Bytes Utf16(std::string_view text, bool mark = true) { return platform::Utf8ToUtf16Le(text, mark); }

TEST(SettingsFile, TheBytesAreTheMarkAndFourDecimalLines) {
    // The mark FF FE, then "0\n1\n90\n3000\n" with each character as two bytes; click skips on is
    // written as 1.
    const platform::Bytes expected = {0xFF, 0xFE, '0', 0, '\n', 0, '1', 0, '\n', 0, '9', 0, '0', 0, '\n',
                                      0,    '3',  0,   '0', 0,  '0', 0, '0', 0,  '\n', 0};
    EXPECT_EQ(WriteSettings({0, true, 90, 3000}), expected);
    // What is read back is written again byte for byte.
    const SettingsReadResult read = ParseSettings(expected);
    EXPECT_TRUE(read.problems.empty());
    // A file read without problems is written back unchanged.
    EXPECT_EQ(WriteSettings(read.settings), expected);
}

struct ParseCase {
    const char* what;
    platform::Bytes bytes;
    Settings expected;
    // How many lines were reported as bad or missing.
    size_t problems;
};

TEST(SettingsFile, ReadsEachLineAsTheRuntimeReadsANumber) {
    // Each unreadable or missing line reads as 0 and counts one problem: the empty file has four,
    // "two" and "loud" two. Leading digits before other text are read without a problem.
    const ParseCase cases[] = {
        {"plain", Utf16("1\n0\n1500\n600\n"), {1, false, 1500, 600}, 0},
        {"any number other than 0 turns click skips on", Utf16("2\n3\n2500\n2500\n"), {2, true, 2500, 2500}, 0},
        {"CR LF lines and spaces", Utf16(" 2\r\n1 \r\n+2400\r\n-5\r\n"), {2, true, 2400, -5}, 0},
        {"digits followed by text", Utf16("2x\n1\n2500 dB\n2500\n"), {2, true, 2500, 2500}, 0},
        {"without the byte-order mark", Utf16("0\n1\n30\n60\n", false), {0, true, 30, 60}, 0},
        {"a file cut short keeps its first lines", Utf16("1\n1\n"), {1, true, 0, 0}, 2},
        {"an empty file", Utf16(""), {0, false, 0, 0}, 4},
        {"words", Utf16("two\n1\nloud\n2500\n"), {0, true, 0, 2500}, 2},
    };
    for (const ParseCase& c : cases) {
        const SettingsReadResult read = ParseSettings(c.bytes);
        EXPECT_EQ(read.settings, c.expected) << c.what;
        EXPECT_EQ(read.problems.size(), c.problems) << c.what;
    }
}

class SettingsOnDisk : public testing::Test {
protected:
    SettingsOnDisk() {
        ResetGameState();
        ResetAudioState();
        // The save folder is pointed at the fixture's own folder and put back afterwards.
        previous_ = g_SaveDir;
        g_SaveDir = folder.path();
    }
    ~SettingsOnDisk() override {
        g_SaveDir = previous_;
        ResetGameState();
        ResetAudioState();
    }
    fs::path File() const { return folder.path() / kSettingsFileName; }

    // Used only as a scratch folder for the settings file.
    audio::test::SoundFolder folder;

private:
    fs::path previous_;
};

TEST_F(SettingsOnDisk, WithoutAFileTheDefaultsStay) {
    EXPECT_FALSE(LoadSettings());
    // With no file the defaults stay: shadows 2, click skips on, both volumes 2500.
    EXPECT_EQ(CurrentSettings(), (Settings{2, true, 2500, 2500}));
    EXPECT_EQ(g_ShadowMode, 2);
    EXPECT_TRUE(g_ClickSkips);
}

TEST_F(SettingsOnDisk, SavedValuesComeBackAndTheFileIsReproduced) {
    ApplySettings({1, false, 900, 2100});
    ASSERT_TRUE(SaveSettings());
    const platform::Bytes written = *platform::ReadFileBytes(File());
    EXPECT_EQ(written, WriteSettings({1, false, 900, 2100}));

    // State is reset before loading, so the values checked next can only come from the file.
    ResetGameState();
    ResetAudioState();
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(CurrentSettings(), (Settings{1, false, 900, 2100}));
    // The options screen starts from what was read.
    EXPECT_EQ(g_PendingSoundVolume, 900);
    EXPECT_EQ(g_PendingMusicVolume, 2100);
    ASSERT_TRUE(SaveSettings());
    // Saving the loaded settings again reproduces the same bytes.
    EXPECT_EQ(*platform::ReadFileBytes(File()), written);
}

TEST_F(SettingsOnDisk, ADamagedFileIsReportedWithItsName) {
    folder.Write(kSettingsFileName, Utf16("2\n1\nloud\n"));
    platform::LogCapture log;
    ASSERT_TRUE(LoadSettings());
    // The unreadable sound volume and the missing music volume both read as 0, and the load still
    // succeeds.
    EXPECT_EQ(CurrentSettings(), (Settings{2, true, 0, 0}));
    EXPECT_TRUE(log.Contains("settings.txt: line 3 (sound volume) is not a number: \"loud\""));
    EXPECT_TRUE(log.Contains("settings.txt: the line of the music volume is missing"));
}

TEST_F(SettingsOnDisk, AReadOnlyFileIsReplacedAndStaysReadOnly) {
    folder.Write(kSettingsFileName, Utf16("2\n1\n2500\n2500\n"));
    // The file is made read-only; saving must still replace it and then keep these permissions.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
    ApplySettings({0, true, 300, 600});
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(*platform::ReadFileBytes(File()), WriteSettings({0, true, 300, 600}));
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

}  // namespace
