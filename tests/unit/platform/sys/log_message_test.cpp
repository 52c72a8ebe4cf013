/*
 * Checks logging and user messages. OpenLogFile and CloseLogFile bracket writes to a file with one
 * "[level] text" line per call. LogCapture collects log lines only while it exists. ShowMessage
 * goes to the installed presenter and to a history, and goes to the log when no presenter is set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace platform {

TEST(Log, WritesEveryLevelToTheFileOneLineEach) {
    const fs::path path = fs::temp_directory_path() / "quillmoor_log_test.log";
    // Removes any file left from an earlier run, so the read-back sees only this run's lines.
    fs::remove(path);
    ASSERT_TRUE(OpenLogFile(path.string()));
    // The trailing newline in the text does not add a blank line, but the space before it is kept.
    LogDebug("texture recreate failed \n");
    LogError("two");
    CloseLogFile();
    const auto text = ReadEightBitText(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "[debug] texture recreate failed \n[error] two\n");
    fs::remove(path);
}

TEST(Log, CaptureSeesLinesOnlyWhileItLives) {
    // Logged before the capture exists, so it must not appear in its lines.
    LogInfo("before");
    std::vector<std::string> lines;
    {
        LogCapture capture;
        LogInfo(Format("%s %d", "value", 42));
        EXPECT_TRUE(capture.Contains("value 42"));
        // Lines are copied out while the capture lives. They hold the bare text, without the level
        // prefix written to the file.
        lines = capture.Lines();
    }
    EXPECT_EQ(lines, std::vector<std::string>{"value 42"});
}

TEST(Log, OpeningAnUnwritableFileIsReported) {
    LogCapture capture;
    // The failure is both returned and logged, and the log line names the path.
    EXPECT_FALSE(OpenLogFile("/nonexistent-dir/x.log"));
    EXPECT_TRUE(capture.Contains("/nonexistent-dir/x.log"));
}

TEST(ShowMessage, CaptureCatchesAndHistoryRemembers) {
    // Empties the history first, so back() can only be a message from this test.
    ClearShownMessages();
    MessageCapture capture;
    ShowMessage("Can't find role: Warden");
    ShowMessage("second");
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Can't find role: Warden", "second"}));
    EXPECT_EQ(ShownMessages().back(), "second");
}

TEST(ShowMessage, WithoutPresenterTheTextIsLogged) {
    // An empty presenter removes the current one. The returned previous presenter is put back at
    // the end, so later tests still see their messages presented.
    auto previous = SetMessagePresenter({});
    LogCapture capture;
    ShowMessage("headless text");
    EXPECT_TRUE(capture.Contains("headless text"));
    SetMessagePresenter(previous);
}

}  // namespace platform
