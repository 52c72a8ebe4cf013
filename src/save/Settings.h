#pragma once
// The player's options kept between runs: "settings.txt" beside the save files. UTF-16LE with
// the byte-order mark FF FE, then four lines, each a decimal number ended by a single line
// feed: shadow mode, click skips (0 or 1), sound volume, music volume. Read once before the
// title menu is built, written when the options screen is confirmed.
//
// The values themselves are game-wide: g_ShadowMode (Scene/DrawScene.h), g_ClickSkips (here),
// g_SoundVolume and g_MusicVolume (media/AudioPlay.h, 0..3000).
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/Text.h"

// A click cuts a playing voice line short.
extern bool g_ClickSkips;
// The volumes the options screen shows while it is open (0..3000); they become the settings
// when the screen is confirmed and go back to them when it is cancelled.
extern int g_PendingMusicVolume;
extern int g_PendingSoundVolume;

inline constexpr const char* kSettingsFileName = "settings.txt";

struct Settings {
    int shadowMode = 2;
    bool clickSkips = true;
    int soundVolume = 2500;
    int musicVolume = 2500;
    bool operator==(const Settings&) const = default;
};

struct SettingsReadResult {
    Settings settings;
    // What was wrong with the text (a line that is missing or not a number), one entry a line;
    // such a line still reads as 0.
    std::vector<std::string> problems;
};

// The four lines of the file's bytes. A missing line or one that holds no number reads as 0
// (so a file cut short keeps its earlier lines); line 2 is on when it is not 0.
SettingsReadResult ParseSettings(std::span<const uint8_t> bytes);
// The file's bytes: the mark, then "%d\n" four times.
platform::Bytes WriteSettings(const Settings& settings);

// The game-wide values, and setting them.
Settings CurrentSettings();
void ApplySettings(const Settings& settings);

// Reads "settings.txt" of the save folder into the game-wide values (the two volumes also into
// the pending ones). When the file cannot be read nothing changes (false); problems inside it
// are logged with the file's name.
bool LoadSettings();
// Writes the game-wide values to "settings.txt" of the save folder without ever leaving a
// half-written file, keeping the file's permissions (a read-only file is replaced as well).
bool SaveSettings();
