/*
 * Routes each logged line through one state guarded by a mutex. The line loses its trailing line
 * ends, then goes to stderr when its level reaches the stderr threshold, to the open log file
 * (flushed after each line), and into the list of every live LogCapture. Captures register under
 * increasing ids when built and drop their list when destroyed, so Lines holds only what was
 * logged in between. Format and FormatV measure the output with a first vsnprintf pass, then write
 * into a buffer of that size.
 */
#include "platform/sys/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace platform {

namespace {

// All logger state; stderrLevel starts at Debug, so every level reaches stderr until
// SetStderrLevel raises it.
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    LogLevel stderrLevel = LogLevel::Debug;
    // Ids are never reused, so a capture made after another one is destroyed never inherits its
    // list.
    int nextCaptureId = 1;
    std::map<int, std::vector<std::string>> captures;
};

// A function-local static is built on the first call, so it exists whatever order static
// initialisation runs in.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// The game's debug texts usually end with their own line feed; one line a message is enough.
std::string_view TrimLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

void Log(LogLevel level, std::string_view text) {
    text = TrimLineEnd(text);
    LogState& state = State();
    // One lock covers stderr, the file and the captures, so lines from different threads come out
    // in the same order in all three.
    std::lock_guard lock(state.mutex);
    if (level >= state.stderrLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (state.file) {
        std::fprintf(state.file, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(state.file);
    }
    // Captures get the trimmed text without the level prefix, whatever the stderr threshold is.
    for (auto& [id, lines] : state.captures) lines.emplace_back(text);
}

void LogDebug(std::string_view text) { Log(LogLevel::Debug, text); }
void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
void LogError(std::string_view text) { Log(LogLevel::Error, text); }

std::string FormatV(const char* format, va_list args) {
    va_list copy;
    // vsnprintf consumes a va_list, so the measuring pass uses a copy and leaves args for the real
    // write.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error (negative result) and an empty result both give an empty string.
    if (size <= 0) return {};
    // One byte more for the terminator vsnprintf writes, which resize then drops; "%d" with 42
    // gives size 2, a buffer of 3, and the result "42".
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

bool OpenLogFile(const std::string& path) {
    // Opened before the lock is taken; if opening fails, the file already open stays in use.
    FILE* file = std::fopen(path.c_str(), "a");
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        if (file) {
            if (state.file) std::fclose(state.file);
            state.file = file;
        }
    }
    // Logged only after the lock is released, because LogError takes the same mutex and std::mutex
    // cannot be locked twice by one thread.
    if (!file) LogError("cannot open the log file " + path);
    return file != nullptr;
}

void CloseLogFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

void SetStderrLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = level;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    id_ = state.nextCaptureId++;
    // operator[] creates the empty list, so lines logged from now on are collected.
    state.captures[id_];
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.erase(id_);
}

std::vector<std::string> LogCapture::Lines() const {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Returns a copy made under the lock, so the caller can read it while other threads keep
    // logging.
    return state.captures[id_];
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Searches a snapshot, so a line logged during the search is not seen.
    for (const std::string& line : Lines()) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform
