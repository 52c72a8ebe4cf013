/*
 * Turns the raw UTF-16LE bytes of the loading-info and new-game start files into plain values,
 * reading them line by line. Neither parser fails: malformed lines give zeros or empty fields.
 */
#include "app/state/StartFiles.h"

namespace app {

namespace {

// Leading decimal digits (after an optional sign), as a C runtime's integer reading takes them.
int LeadingInteger(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    // Clamped at each digit, so a long run of digits cannot overflow: "99999999999" gives
    // 2147483647, and with a minus sign -2147483647.
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > 2147483647LL) value = 2147483647LL;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::vector<std::pair<std::string, int>> ParseLoadingInfo(std::span<const uint8_t> bytes) {
    std::vector<std::pair<std::string, int>> pairs;
    platform::Utf16LineReader reader(bytes);
    std::string line;
    while (reader.Next(line)) {
        // Empty lines are skipped wherever they stand, not only at the end.
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) {
            pairs.emplace_back(line, 0);
        } else {
            // "Chapter,12b" gives ("Chapter", 12); "Chapter" with no comma gives ("Chapter", 0).
            pairs.emplace_back(line.substr(0, comma), LeadingInteger(std::string_view(line).substr(comma + 1)));
        }
    }
    return pairs;
}

NewGameStart ParseInitFile(std::span<const uint8_t> bytes) {
    platform::Utf16LineReader reader(bytes);
    std::string line;
    NewGameStart start;
    // An empty file leaves all three fields empty.
    if (!reader.Next(line)) return start;
    const auto fields = platform::Split(line, ',');
    start.scene = fields[0];
    if (fields.size() > 1) start.camera = fields[1];
    if (fields.size() > 2) start.startPoint = fields[2];
    return start;
}

}  // namespace app
