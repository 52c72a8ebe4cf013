/*
 * Builds the file names and save-folder paths of a slot's save and picture, and reads the save
 * file's state: whether it exists and when it was last written, as local calendar fields. The path
 * helpers give nothing for a slot outside 0 to kSlotCount - 1 or while g_SaveDir is empty. The
 * other functions pass that on as false or nothing, so callers need no separate slot check.
 */
#include "save/SaveSlots.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "app/state/GameState.h"
#include "platform/sys/Log.h"

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

std::optional<std::filesystem::path> SlotFile(int slot, const std::string& name) {
    if (!ValidSlot(slot) || g_SaveDir.empty()) return std::nullopt;
    return SavePath(name);
}

}  // namespace

std::string SaveFileName(int slot) { return platform::Format("Save_File%d", slot); }

std::string SlotPictureName(int slot) { return platform::Format("Save_Pic%d.jpg", slot); }

std::optional<std::filesystem::path> SaveFilePath(int slot) { return SlotFile(slot, SaveFileName(slot)); }

std::optional<std::filesystem::path> SlotPicturePath(int slot) { return SlotFile(slot, SlotPictureName(slot)); }

bool SaveSlotExists(int slot) {
    const auto path = SaveFilePath(slot);
    std::error_code error;
    // The error_code overload turns a filesystem error into false instead of an exception.
    return path && std::filesystem::is_regular_file(*path, error);
}

std::optional<SlotTime> SaveSlotTime(int slot) {
    const auto path = SaveFilePath(slot);
    if (!path) return std::nullopt;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(*path, error);
    // A directory with the save file's name is not a save, so it also gives nothing.
    if (error || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
    const auto systemTime = std::chrono::file_clock::to_sys(written);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(systemTime);
    std::tm local{};
    // localtime_r fills the caller's struct and returns null when the seconds cannot be converted.
    if (!localtime_r(&seconds, &local)) return std::nullopt;
    const auto sinceEpoch = systemTime.time_since_epoch();
    // The sub-second part is total milliseconds minus whole seconds. Both casts truncate toward
    // zero, so before the epoch it is negative: -1.25 s gives -1250 - (-1000) = -250.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                        std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    SlotTime time;
    // tm_year counts years after 1900 and tm_mon months from 0, so both are shifted to the ranges
    // SlotTime documents.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.dayOfWeek = local.tm_wday;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    // A negative remainder is moved into 0..999. The -250 of -1.25 s becomes 750, the fraction
    // past the earlier whole second that localtime reports.
    time.milliseconds = static_cast<int>(millis.count() < 0 ? millis.count() + 1000 : millis.count());
    return time;
}
