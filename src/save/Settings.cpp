/*
 * Reads and writes the options file and moves its values to and from the game-wide globals.
 * ParseSettings turns the file's lines into a Settings plus a list of problems, and WriteSettings
 * makes the bytes back from a Settings. LoadSettings and SaveSettings tie these to the file in the
 * save folder through ApplySettings and CurrentSettings. Loading also copies the two volumes into
 * the pending volumes, so the options screen opens with the loaded values.
 */
#include "save/Settings.h"

#include <array>
#include <charconv>
#include <optional>

#include "Scene/DrawScene.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

bool g_ClickSkips = true;
int g_PendingMusicVolume = Settings{}.musicVolume;
int g_PendingSoundVolume = Settings{}.soundVolume;

namespace {

// The reset hook restores only the three values this file defines, using the Settings defaults.
const ResetRegistration kSettingsReset([] {
    g_ClickSkips = true;
    g_PendingMusicVolume = Settings{}.musicVolume;
    g_PendingSoundVolume = Settings{}.soundVolume;
});

constexpr int kLineCount = 4;
// Listed in file order; the names only appear in problem messages.
constexpr std::array<const char*, kLineCount> kLineNames = {"shadow mode", "click skips", "sound volume",
                                                           "music volume"};

// The number a line starts with, as the C runtime's integer reading takes it (spaces, a sign,
// digits; what follows the digits is ignored); nothing when there are no digits.
std::optional<int> LeadingNumber(std::string_view line) {
    line = platform::TrimSpaces(line);
    // std::from_chars rejects a leading '+', so it is dropped here. "+5" reads 5, "-5" reads -5,
    // "12abc" reads 12, and "abc" or a value beyond int gives nothing.
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc{} || end == line.data()) return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> SettingsPath() {
    if (g_SaveDir.empty()) return std::nullopt;
    return SavePath(kSettingsFileName);
}

}  // namespace

SettingsReadResult ParseSettings(std::span<const uint8_t> bytes) {
    SettingsReadResult result;
    std::array<int, kLineCount> values{};
    platform::Utf16LineReader reader(bytes);
    std::string line;
    for (int index = 0; index < kLineCount; ++index) {
        // A missing line leaves its value at the 0 the array was zero-filled with.
        if (!reader.Next(line)) {
            result.problems.push_back(platform::Format("the line of the %s is missing", kLineNames[index]));
            continue;
        }
        const std::optional<int> number = LeadingNumber(line);
        if (!number) {
            result.problems.push_back(
                platform::Format("line %d (%s) is not a number: \"%s\"", index + 1, kLineNames[index], line.c_str()));
        }
        // A line without a number is reported and also becomes 0.
        values[index] = number.value_or(0);
    }
    // Lines "1", "5", "3000", "2500" give shadow mode 1, click skips on (any non-zero value),
    // sound 3000 and music 2500.
    result.settings = {values[0], values[1] != 0, values[2], values[3]};
    return result;
}

platform::Bytes WriteSettings(const Settings& settings) {
    const std::string text = platform::Format("%d\n%d\n%d\n%d\n", settings.shadowMode, settings.clickSkips ? 1 : 0,
                                              settings.soundVolume, settings.musicVolume);
    return platform::Utf8ToUtf16Le(text, true);
}

Settings CurrentSettings() { return {g_ShadowMode, g_ClickSkips, g_SoundVolume, g_MusicVolume}; }

void ApplySettings(const Settings& settings) {
    g_ShadowMode = settings.shadowMode;
    g_ClickSkips = settings.clickSkips;
    g_SoundVolume = settings.soundVolume;
    g_MusicVolume = settings.musicVolume;
}

bool LoadSettings() {
    const std::optional<std::filesystem::path> path = SettingsPath();
    if (!path) return false;
    std::error_code error;
    // A missing file is not an error: the values stay as they are and nothing is logged.
    if (!std::filesystem::is_regular_file(*path, error)) return false;
    const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(*path);
    if (!bytes) {
        platform::LogWarning("cannot read " + path->string() + "; the options keep their values");
        return false;
    }
    const SettingsReadResult read = ParseSettings(*bytes);
    for (const std::string& problem : read.problems) platform::LogWarning(path->string() + ": " + problem);
    ApplySettings(read.settings);
    // The pending volumes follow the loaded ones so the options screen starts from them.
    g_PendingSoundVolume = g_SoundVolume;
    g_PendingMusicVolume = g_MusicVolume;
    return true;
}

bool SaveSettings() {
    const std::optional<std::filesystem::path> path = SettingsPath();
    if (!path) {
        platform::LogError("the settings cannot be saved: there is no save folder");
        return false;
    }
    // The file is replaced by a new one, so its permissions are carried over by hand.
    std::error_code error;
    const std::filesystem::file_status old = std::filesystem::status(*path, error);
    // When the file does not exist yet, status reports that, existed stays false and no
    // permissions are copied.
    const bool existed = !error && std::filesystem::is_regular_file(old);
    if (!platform::WriteFileAtomically(*path, WriteSettings(CurrentSettings()))) return false;
    // A failure to restore the permissions is ignored; the save still counts as done.
    if (existed) std::filesystem::permissions(*path, old.permissions(), error);
    return true;
}
