/*
 * Parses, writes and searches the item combination list, whose entries hold four names: two items,
 * a result and a second result. Parsing splits the text into names at any separator character and
 * groups them in fours up to the first "end". The lookups scan the entries in order and return a
 * pointer to the first match, valid only while that vector is unchanged.
 */
#include "story/CombineList.h"

#include <algorithm>

#include "Scene/TextScan.h"
#include "platform/sys/Log.h"

namespace story {

namespace {
constexpr std::string_view kSeparators = ",=<>\t\n\" ";
constexpr std::string_view kEndName = "end";
}  // namespace

std::vector<CombineEntry> ParseCombineList(std::string_view text, std::vector<std::string>& problems) {
    const std::vector<std::string> names = scene::Tokenize(text, kSeparators);
    // Names after the first "end" are ignored; without one, every name is used and the problem is
    // reported.
    const auto end = std::find(names.begin(), names.end(), kEndName);
    if (end == names.end()) problems.push_back("the list does not close with \"end\"");
    const size_t count = static_cast<size_t>(end - names.begin());
    std::vector<CombineEntry> entries;
    // With 10 names before "end", names 0..3 and 4..7 form entries. The 2 left over are reported
    // from names[8] on.
    for (size_t at = 0; at + 4 <= count; at += 4) entries.push_back({names[at], names[at + 1], names[at + 2], names[at + 3]});
    if (const size_t left = count % 4; left > 0) {
        problems.push_back(platform::Format("the last entry, from \"%s\" on, has %zu of its 4 names and is left out",
                                            names[count - left].c_str(), left));
    }
    return entries;
}

std::optional<std::vector<CombineEntry>> ReadCombineList(const std::filesystem::path& path) {
    // Read as the other whole 8-bit files are: only a final line break is dropped, so a file
    // without one keeps its last name.
    const auto text = scene::ReadWholeEightBitFile(path);
    if (!text) {
        // An unreadable file gives nothing, unlike a readable one with problems, which still gives
        // its parsed entries.
        platform::LogWarning(platform::Format("%s: cannot be read; no items combine", path.string().c_str()));
        return std::nullopt;
    }
    std::vector<std::string> problems;
    std::vector<CombineEntry> entries = ParseCombineList(*text, problems);
    for (const std::string& problem : problems) {
        platform::LogWarning(platform::Format("%s: %s", path.string().c_str(), problem.c_str()));
    }
    return entries;
}

std::string FormatCombineList(const std::vector<CombineEntry>& entries) {
    std::string text;
    for (const CombineEntry& entry : entries) {
        text += entry.first + "," + entry.second + "," + entry.result + "," + entry.secondResult + "\r\n";
    }
    // The closing "end" is written so the text parses back into the same entries.
    return text + std::string(kEndName) + "\r\n";
}

const CombineEntry* FindPair(const std::vector<CombineEntry>& entries, std::string_view a, std::string_view b) {
    for (const CombineEntry& entry : entries) {
        // The pair matches in either order: looking up (b, a) finds an entry written as (a, b).
        if ((entry.first == a && entry.second == b) || (entry.first == b && entry.second == a)) return &entry;
    }
    return nullptr;
}

const CombineEntry* FindSelfUse(const std::vector<CombineEntry>& entries, std::string_view item) {
    for (const CombineEntry& entry : entries) {
        // A self-use matches only with the item in the first place and kUsedByItself in the
        // second.
        if (entry.first == item && entry.second == kUsedByItself) return &entry;
    }
    return nullptr;
}

}  // namespace story
