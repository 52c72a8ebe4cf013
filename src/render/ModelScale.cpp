/*
 * Reads, writes and looks up the table of scale factors for model folders. ReadModelScaleTable and
 * WriteModelScaleTable turn text into FolderScale entries and back. ModelFolderScale keeps the
 * current data folder's table in a static cache guarded by a mutex, and reads the file again when
 * g_DataDir differs from the folder the cache came from. Folders are compared through FolderKey,
 * so letter case and slash style do not matter.
 */
#include "render/ModelScale.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "app/state/GameState.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace render {

namespace {

// Blanks that can separate a folder from its factor, a carriage return included.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<float> ParseNumber(std::string_view text) {
    float value = 0;
    // from_chars must consume the whole text, so "0.5x" or an empty text gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "0.01" or "1/90"; only a positive, finite result counts.
std::optional<float> ParseFactor(std::string_view text) {
    std::optional<float> factor;
    // For "1/90" both sides parse and 90 is not zero, so the factor is 1 divided by 90, about
    // 0.0111. "0/5" parses but is rejected below as not positive.
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::optional<float> numerator = ParseNumber(text.substr(0, slash));
        const std::optional<float> denominator = ParseNumber(text.substr(slash + 1));
        if (numerator && denominator && *denominator != 0.0f) factor = *numerator / *denominator;
    } else {
        factor = ParseNumber(text);
    }
    if (!factor || !std::isfinite(*factor) || *factor <= 0.0f) return std::nullopt;
    return factor;
}

// The fewest digits that read back as the same value: "0.01", not "0.00999999978".
std::string ShortestNumber(float value) {
    std::string text;
    // Tries 1 to 9 significant digits and keeps the first text that reads back exactly. Nine
    // digits are enough for any finite float, so the loop ends with a text that reads back. For
    // 0.01f, one digit already gives "0.01".
    for (int digits = 1; digits <= 9; ++digits) {
        text = platform::Format("%.*g", digits, static_cast<double>(value));
        if (ParseNumber(text) == value) break;
    }
    return text;
}

// The form folders are compared in: lower case, forward slashes, no slashes at either end.
std::string FolderKey(std::string_view folder) {
    std::string key = platform::AsciiLower(platform::TrimSpaces(folder));
    for (char& c : key) {
        if (c == '\\') c = '/';
    }
    const size_t first = key.find_first_not_of('/');
    if (first == std::string::npos) return {};
    return key.substr(first, key.find_last_not_of('/') - first + 1);
}

// The cached table of one data folder; the mutex guards both fields across calls of
// ModelFolderScale and ForgetLoadedTable.
struct LoadedTable {
    std::mutex mutex;
    std::optional<std::filesystem::path> dataDir;  // the folder the table was read from
    std::vector<FolderScale> entries;
};

LoadedTable& Loaded() {
    // A function-local static, so the table is built on first use.
    static LoadedTable table;
    return table;
}

void ForgetLoadedTable() {
    LoadedTable& table = Loaded();
    std::lock_guard lock(table.mutex);
    // Drops the cached entries together with the folder they were read from.
    table.dataDir.reset();
    table.entries.clear();
}

const ResetRegistration kModelScaleReset(ForgetLoadedTable);

std::vector<FolderScale> ReadTableOfDataFolder() {
    // A missing data path or a missing file gives an empty table without a message, and an error
    // from exists counts as missing.
    const std::optional<std::filesystem::path> file = DataPath(kModelScaleFile);
    if (!file) return {};
    std::error_code error;
    if (!std::filesystem::exists(*file, error)) return {};
    // Only an existing file that cannot be read is logged; every folder then keeps the factor 1.
    const std::optional<std::string> text = platform::ReadEightBitText(*file);
    if (!text) {
        platform::LogWarning("cannot read " + file->string() + "; every model keeps its usual scale");
        return {};
    }
    return ReadModelScaleTable(*text, file->string());
}

}  // namespace

std::vector<FolderScale> ReadModelScaleTable(std::string_view text, std::string_view source) {
    std::vector<FolderScale> entries;
    int lineNumber = 0;
    // lineNumber counts every line, comments and blanks included, so a warning gives the line as
    // it stands in the file.
    for (const std::string& rawLine : platform::Split(text, '\n')) {
        ++lineNumber;
        const std::string_view line = platform::TrimSpaces(rawLine);
        if (line.empty() || line.front() == '#') continue;
        // The factor is the text after the last blank, so the folder part may hold spaces: in
        // "Scene BG\Hall 1/90" the split falls just before "1/90". A line with no blank leaves the
        // folder empty and is reported.
        size_t split = line.size();
        while (split > 0 && !IsBlank(line[split - 1])) --split;
        const std::string_view folder = platform::TrimSpaces(line.substr(0, split));
        const std::optional<float> factor = ParseFactor(line.substr(split));
        if (folder.empty() || !factor) {
            platform::LogWarning(platform::Format("%.*s, line %d: expected a folder and a positive factor, found \"%.*s\"",
                                                  static_cast<int>(source.size()), source.data(), lineNumber,
                                                  static_cast<int>(line.size()), line.data()));
            continue;
        }
        entries.push_back({std::string(folder), *factor});
    }
    return entries;
}

std::optional<std::string> WriteModelScaleTable(const std::vector<FolderScale>& entries,
                                                const std::vector<std::string>& header) {
    std::string text;
    for (const std::string& comment : header) text += "# " + comment + "\n";
    for (const FolderScale& entry : entries) {
        // The tab lets ReadModelScaleTable find the factor after the last blank. A folder must not
        // reduce to an empty key or hold a line break, else it would not read back as one entry.
        const bool folderOk = !FolderKey(entry.folder).empty() && entry.folder.find('\n') == std::string::npos;
        if (!folderOk || !std::isfinite(entry.factor) || entry.factor <= 0.0f) {
            platform::LogWarning("the model scale table cannot hold the folder \"" + entry.folder + "\"");
            return std::nullopt;
        }
        text += entry.folder + "\t" + ShortestNumber(entry.factor) + "\n";
    }
    return text;
}

float ModelFolderScale(std::string_view folder) {
    LoadedTable& table = Loaded();
    std::lock_guard lock(table.mutex);
    // Under the lock, the table is read again whenever the data folder differs from the one it was
    // read from, so a change of folder takes effect on the next call.
    if (table.dataDir != g_DataDir) {
        table.entries = ReadTableOfDataFolder();
        table.dataDir = g_DataDir;
    }
    // The first entry whose key matches wins, so a later duplicate of a folder is ignored; a
    // folder that is not listed gets 1.
    const std::string key = FolderKey(folder);
    for (const FolderScale& entry : table.entries) {
        if (FolderKey(entry.folder) == key) return entry.factor;
    }
    return 1.0f;
}

}  // namespace render
