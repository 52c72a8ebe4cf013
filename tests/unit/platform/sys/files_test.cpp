/*
 * Exercises the file helpers on real files in a temporary directory: case-insensitive resolution
 * of names written with either slash, refusal of names that leave the base, whole-file replacement
 * with no temporaries left behind, reading eight-bit and UTF-16 text, and choosing the save and
 * data directories. ResolvePath returns an optional path and logs a refusal; LogCapture collects
 * log output so tests can search it for words.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace platform {

namespace {

// Owns a uniquely named directory under the system temp path for one test and deletes it, with
// everything inside, on destruction.
class TempDir {
public:
    TempDir() {
        // The process id plus a per-process counter keeps the directories of parallel runs and of
        // successive tests apart.
        path_ = fs::temp_directory_path() / ("quillmoor_files_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(counter_++));
        // Clears anything left at that path before creating it, so each test starts with an empty
        // directory.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    void Touch(const std::string& relative, const std::string& content = "x") const {
        // Parent folders are created first, so a nested relative path can be written in one call.
        fs::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << content;
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

}  // namespace

TEST(ResolvePath, MatchesWindowsNamesAgainstMixedCaseFiles) {
    TempDir dir;
    dir.Touch("XWF/Gate.xwf");
    dir.Touch("Sound/BackGroundMusic/Title.wav");
    dir.Touch("UI/EN/comic/chapter0.tga");

    struct Case {
        std::string name;
        std::string expected;  // relative to the base
    };
    // Names mix cases and either separator and may hold . and .. steps that stay inside the base;
    // each must resolve to the spelling on disk, and an empty name resolves to the base itself.
    const Case cases[] = {
        {"xwf\\gate.XWF", "XWF/Gate.xwf"},
        {"Sound\\BackgroundMusic\\TITLE.wav", "Sound/BackGroundMusic/Title.wav"},
        {"ui/en/COMIC/Chapter0.tga", "UI/EN/comic/chapter0.tga"},
        {"UI\\.\\EN\\..\\EN\\comic\\chapter0.tga", "UI/EN/comic/chapter0.tga"},
        {"XWF\\\\Gate.xwf", "XWF/Gate.xwf"},                     // doubled separators
        {"xwf\\New\\Save_File3", "XWF/New/Save_File3"},          // not there yet: kept as written
        {"", ""},
    };
    for (const Case& c : cases) {
        auto resolved = ResolvePath(dir.path(), c.name);
        ASSERT_TRUE(resolved) << c.name;
        EXPECT_EQ(*resolved, c.expected.empty() ? dir.path() : dir.path() / c.expected) << c.name;
    }
}

TEST(ResolvePath, ExactNameWinsOverACaseVariant) {
    TempDir dir;
    dir.Touch("a.txt");
    dir.Touch("A.txt");
    // With both a.txt and A.txt present, each name must pick its own file rather than any
    // case-insensitive match.
    EXPECT_EQ(*ResolvePath(dir.path(), "A.txt"), dir.path() / "A.txt");
    EXPECT_EQ(*ResolvePath(dir.path(), "a.txt"), dir.path() / "a.txt");
}

TEST(ResolvePath, RefusesNamesThatLeaveTheBase) {
    TempDir dir;
    // Parent steps past the base, absolute paths and drive letters, with or without a separator,
    // must each be refused and the refusal logged.
    for (const char* hostile : {"..\\secret", "../../etc/passwd", "a\\..\\..\\x", "/etc/passwd", "\\Windows",
                                "C:\\boot.ini", "c:relative"}) {
        LogCapture capture;
        EXPECT_FALSE(ResolvePath(dir.path(), hostile)) << hostile;
        EXPECT_TRUE(capture.Contains("refused")) << hostile;
    }
}

TEST(ResolvePath, SeesFilesCreatedAfterTheListingWasCached) {
    TempDir dir;
    dir.Touch("Data/one.txt");
    // After a first lookup in Data succeeds, later lookups must still find a file written through
    // WriteFileAtomically and one created directly.
    EXPECT_EQ(*ResolvePath(dir.path(), "data\\ONE.txt"), dir.path() / "Data/one.txt");
    const Bytes bytes = {1, 2, 3};
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "Data/Two.TXT", bytes));
    EXPECT_EQ(*ResolvePath(dir.path(), "data\\two.txt"), dir.path() / "Data/Two.TXT");
    dir.Touch("Data/Three.txt");  // written behind the program's back
    EXPECT_EQ(*ResolvePath(dir.path(), "data\\three.txt"), dir.path() / "Data/Three.txt");
}

TEST(WriteFileAtomically, ReplacesWholeFilesAndLeavesNoTemporaries) {
    TempDir dir;
    const fs::path target = dir.path() / "Save_File3";
    const Bytes first = {'o', 'l', 'd'};
    const Bytes second = {'n', 'e', 'w', '!'};
    ASSERT_TRUE(WriteFileAtomically(target, first));
    ASSERT_TRUE(WriteFileAtomically(target, second));
    // The second write replaces the whole file: the four new bytes, nothing of the old.
    EXPECT_EQ(*ReadFileBytes(target), second);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    // Only the target remains in the directory, so no temporary file is left beside it.
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomically, FailureLeavesTheOldContentsAndNoTemporaries) {
    TempDir dir;
    // A non-empty folder where the file should go makes the final rename fail, as a
    // full disk or a crash would stop the write before it replaced anything.
    dir.Touch("Save_File4/keep.txt", "keep");
    const Bytes replacement = {'x'};
    LogCapture capture;
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "Save_File4", replacement));
    // The failure is logged with the target's name.
    EXPECT_TRUE(capture.Contains("Save_File4"));
    EXPECT_EQ(*ReadEightBitText(dir.path() / "Save_File4/keep.txt"), "keep");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    // The folder is untouched and nothing else has appeared in the directory.
    EXPECT_EQ(entries, 1);
    // A missing parent folder also makes the write fail.
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "no-such-folder" / "x", replacement));
}

TEST(ReadText, EightBitAndUtf16Files) {
    TempDir dir;
    dir.Touch("model.txt", std::string("line\xE9\r\nnext\n"));
    // Eight-bit text comes back converted: the high byte becomes a two-byte UTF-8 sequence and
    // CRLF becomes LF.
    EXPECT_EQ(*ReadEightBitText(dir.path() / "model.txt"), "line\xC3\xA9\nnext\n");
    const Bytes utf16 = Utf8ToUtf16Le("Gate,Cam1,SP.L\r\n", true);
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "init.txt", utf16));
    // UTF-16 text comes back as UTF-8, and here its CRLF is kept.
    EXPECT_EQ(*ReadUtf16Text(dir.path() / "init.txt"), "Gate,Cam1,SP.L\r\n");
    EXPECT_FALSE(ReadFileBytes(dir.path() / "missing.txt"));
    // A directory cannot be read as a file.
    EXPECT_FALSE(ReadFileBytes(dir.path()));
    // Raw bytes are not converted: 4 + 1 + 2 + 4 + 1 = 12.
    EXPECT_EQ(ReadFileBytes(dir.path() / "model.txt")->size(), 12u);
}

TEST(Directories, SaveDirectoryPrefersTheArgumentThenDataThenXdg) {
    TempDir dir;
    EXPECT_EQ(ChooseSaveDirectory(dir.path(), std::string("/tmp/somewhere")), fs::path("/tmp/somewhere"));
    // Without an argument, SaveData under the base is chosen and created.
    EXPECT_EQ(ChooseSaveDirectory(dir.path(), std::nullopt), dir.path() / "SaveData");
    EXPECT_TRUE(fs::is_directory(dir.path() / "SaveData"));
    dir.Touch("Other/saveData/x");
    // An existing folder whose name differs only in case is used as it is spelled on disk.
    EXPECT_EQ(ChooseSaveDirectory(dir.path() / "Other", std::nullopt), dir.path() / "Other/saveData");

    // Root ignores permission bits, so the read-only fallback is tested only for other users.
    if (::geteuid() != 0) {
        const fs::path readOnly = dir.path() / "ro";
        fs::create_directories(readOnly);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        ::setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
        // A base that cannot be written falls back to a SaveData folder under XDG_DATA_HOME.
        EXPECT_EQ(ChooseSaveDirectory(readOnly, std::nullopt), dir.path() / "xdg/quillmoor/SaveData");
        // Write permission is restored so the TempDir destructor can delete the tree.
        fs::permissions(readOnly, fs::perms::owner_all);
    }
    EXPECT_EQ(ChooseDataDirectory(std::string("/srv/data")), fs::path("/srv/data"));
    // Without an argument, the chosen data directory ends in a folder named data.
    EXPECT_EQ(ChooseDataDirectory(std::nullopt).filename(), "data");
}

}  // namespace platform
