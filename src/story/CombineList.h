#pragma once
// "CombineList.txt": which two items make what, and which items are used by themselves. An
// 8-bit text of names separated by any of , = < > tab, line feed, double quote and space
// (names use underscores for spaces), taken four at a time until the name "end": first item,
// second item, result, second result. A second item "y" marks an item used by itself, which
// gives both results.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace story {

inline constexpr std::string_view kCombineListFile = "CombineList.txt";
inline constexpr std::string_view kUsedByItself = "y";

struct CombineEntry {
    std::string first;
    std::string second;
    std::string result;
    std::string secondResult;
    bool operator==(const CombineEntry&) const = default;
};

std::vector<CombineEntry> ParseCombineList(std::string_view text, std::vector<std::string>& problems);
// Nothing when the file cannot be read; problems are logged with the path.
std::optional<std::vector<CombineEntry>> ReadCombineList(const std::filesystem::path& path);
std::string FormatCombineList(const std::vector<CombineEntry>& entries);

// The first entry, in file order, for the two items in either order; nullptr when none.
const CombineEntry* FindPair(const std::vector<CombineEntry>& entries, std::string_view a, std::string_view b);
// The first entry that uses the item by itself; nullptr when none.
const CombineEntry* FindSelfUse(const std::vector<CombineEntry>& entries, std::string_view item);

}  // namespace story
