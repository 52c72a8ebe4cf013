#pragma once
// Files and paths. Game data names are Windows names: backslashes, any letter case, bare
// names relative to a base directory. ResolvePath turns such a name into the path of the
// file that exists here, matching each component without regard to case, and refuses names
// that would leave their base. The process never changes its working directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/Text.h"

namespace platform {

namespace fs = std::filesystem;

// The path of `name` under `base`. Components that exist are matched case-insensitively
// (an exact match wins); from the first component that does not exist on, the name is kept
// as written, so a file about to be created resolves too. An absolute name, or one whose
// ".." would climb above `base`, is refused: the refusal is logged and nullopt returned.
std::optional<fs::path> ResolvePath(const fs::path& base, std::string_view name);

// Listings are cached and re-read when a directory's modification time changes; the
// program's own writers also drop the listing of the folder they wrote to.
void ForgetDirectoryListing(const fs::path& directory);
void ForgetAllDirectoryListings();

// Whole-file reading; nullopt when the file cannot be opened or read.
std::optional<Bytes> ReadFileBytes(const fs::path& path);
// 8-bit text as UTF-8 (Windows-1252 fallback) with CR LF turned into LF, as the model and
// world readers expect.
std::optional<std::string> ReadEightBitText(const fs::path& path);
// UTF-16LE text as UTF-8, the byte-order mark skipped, line breaks left as they are.
std::optional<std::string> ReadUtf16Text(const fs::path& path);

// Writes a whole file so that the old contents survive any failure: the bytes go to a
// temporary file in the same folder, are flushed to disk and then renamed over the target.
// On failure the temporary file is removed, the target is untouched and false is returned
// (the reason is logged).
bool WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes);

// Where the program finds its data and keeps its saves.
fs::path ExecutableDirectory();
// The --data argument when given, else "data" beside the program.
fs::path ChooseDataDirectory(const std::optional<std::string>& dataArgument);
// The --save-dir argument when given; else <data>/SaveData when it is (or can be made)
// writable; else $XDG_DATA_HOME/quillmoor/SaveData (~/.local/share when unset).
fs::path ChooseSaveDirectory(const fs::path& dataDirectory, const std::optional<std::string>& saveArgument);

}  // namespace platform
