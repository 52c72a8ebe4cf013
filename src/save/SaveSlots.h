#pragma once
// Save slots: their numbers, the names of their files in the save folder and the time a slot
// was last saved. Slots are numbered 0 to 98; the player sees the number plus 1.
#include <filesystem>
#include <optional>
#include <string>

inline constexpr int kSlotCount = 99;

// The date and time a slot was saved, local time, as the slot screens show it.
struct SlotTime {
    int year = 0;
    int month = 0;      // 1..12
    int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
    int day = 0;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    bool operator==(const SlotTime&) const = default;
};

// "Save_File%d" and "Save_Pic%d.jpg".
std::string SaveFileName(int slot);
std::string SlotPictureName(int slot);

// The files of a slot in the save folder (g_SaveDir); nothing for a slot outside 0..98.
std::optional<std::filesystem::path> SaveFilePath(int slot);
std::optional<std::filesystem::path> SlotPicturePath(int slot);

// Whether the slot has a save file.
bool SaveSlotExists(int slot);

// The last-modification time of the slot's save file; nothing when it does not exist.
std::optional<SlotTime> SaveSlotTime(int slot);

// The replay condition "slot N exists" (N as the player counts, 1 to 99).
void RegisterSaveReplayConditions();
