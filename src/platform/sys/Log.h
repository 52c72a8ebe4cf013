#pragma once
// One logger for the whole program: every line goes to stderr and, once a log file is open,
// to the file as well. The game's debug output (the messages it writes for developers) is
// logged at the debug level.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

void Log(LogLevel level, std::string_view text);
void LogDebug(std::string_view text);
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// Opens (appending) the log file; false when it cannot be opened, which is itself logged.
bool OpenLogFile(const std::string& path);
void CloseLogFile();
// Lines below this level are not written to stderr (the file gets everything).
void SetStderrLevel(LogLevel level);

// Collects every line logged while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;

private:
    int id_;
};

}  // namespace platform
