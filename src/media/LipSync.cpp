/*
 * Reads and writes lip-sync tracks and picks the mouth shape for a playback time. ParseLipSync
 * pulls trimmed lines through LipSyncLines and turns each group of end time, ignored line and
 * motion name into an entry that starts where the previous one ended. It stops at the first damage
 * with a logged warning. EncodeLipSync writes the same layout back. LipSyncEntryAt and LipSyncStep
 * search entries by start time, which needs them sorted as these two functions produce them.
 */
#include "media/LipSync.h"

#include <algorithm>
#include <charconv>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace {

constexpr std::string_view kEnd = "end";
constexpr std::string_view kLipMark = "_lip";

// Only a whole integer word parses: "120" gives 120, while "120ms" and "" fail. A sign is
// accepted, so a negative time is caught by the start check instead.
std::optional<int> ParseMilliseconds(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

class LipSyncLines {
public:
    LipSyncLines(std::span<const uint8_t> bytes, std::string_view source) : reader_(bytes), source_(source) {}

    // number_ counts every line read, so a warning names the line read last. Spaces around a line
    // are dropped before it is compared with "end".
    bool Next(std::string& line) {
        if (!reader_.Next(line)) return false;
        ++number_;
        line = std::string(platform::TrimSpaces(line));
        return true;
    }

    void Warn(const std::string& problem) const {
        // No line number is added before the first line is read.
        const std::string where = number_ > 0 ? platform::Format(", line %d", number_) : std::string();
        platform::LogWarning("lip-sync file " + std::string(source_) + where + ": " + problem);
    }

private:
    platform::Utf16LineReader reader_;
    std::string_view source_;
    int number_ = 0;
};

}  // namespace

LipSyncTrack ParseLipSync(std::span<const uint8_t> bytes, std::string_view source) {
    LipSyncTrack track;
    LipSyncLines lines(bytes, source);
    std::string line;
    if (!lines.Next(line)) {
        lines.Warn("the file is empty");
        return track;
    }
    int start = 0;
    while (line != kEnd) {
        const std::optional<int> end = ParseMilliseconds(line);
        if (!end) {
            lines.Warn("expected the end time of a mouth shape in milliseconds, found \"" + line + "\"");
            break;
        }
        // An end time equal to the start is allowed and gives a zero-length entry.
        if (*end < start) {
            lines.Warn(platform::Format("the mouth shape ends at %d ms, before it starts (%d ms)", *end, start));
            break;
        }
        std::string unused;
        std::string motion;
        if (!lines.Next(unused) || !lines.Next(motion)) {
            lines.Warn("the file ends in the middle of a mouth shape");
            break;
        }
        track.entries.push_back({start, *end - start, motion});
        if (!lines.Next(line)) {
            lines.Warn("the closing \"end\" line is missing");
            break;
        }
        start = *end;
    }
    if (!track.entries.empty()) {
        const std::string& first = track.entries.front().motion;
        const size_t mark = first.find(kLipMark);
        if (mark == std::string::npos) {
            platform::LogWarning("lip-sync file " + std::string(source) + ": the motion \"" + first +
                                 "\" does not name its speaker (no \"_lip\")");
        }
        // Without "_lip" the speaker is empty after the warning; with it, A_lip1 gives speaker A.
        track.speaker = first.substr(0, mark == std::string::npos ? 0 : mark);
    }
    return track;
}

std::optional<LipSyncTrack> ReadLipSyncFile(const std::filesystem::path& path) {
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        platform::LogWarning("cannot open the lip-sync file " + path.string());
        return std::nullopt;
    }
    return ParseLipSync(*bytes, path.string());
}

platform::Bytes EncodeLipSync(const std::vector<LipSyncEntry>& entries) {
    std::string text;
    for (const LipSyncEntry& entry : entries) {
        // Writes the end time as start + duration and a 0 for the unused line. Entries must be
        // back-to-back from 0 for ParseLipSync to give the same starts back.
        text += std::to_string(entry.startMs + entry.durationMs) + "\r\n0\r\n" + entry.motion + "\r\n";
    }
    text += std::string(kEnd) + "\r\n";
    return platform::Utf8ToUtf16Le(text, true);
}

const LipSyncEntry* LipSyncEntryAt(const std::vector<LipSyncEntry>& entries, double ms) {
    // upper_bound finds the first entry starting after ms and steps back one. With starts 0 and
    // 120, ms 119.5 gives the first entry, ms 120 or any later time gives the second, and ms -1
    // gives nullptr.
    const auto after = std::upper_bound(entries.begin(), entries.end(), ms,
                                        [](double t, const LipSyncEntry& entry) { return t < entry.startMs; });
    return after == entries.begin() ? nullptr : &*std::prev(after);
}

std::optional<LipSyncEntry> LipSyncStep(const std::vector<LipSyncEntry>& entries, double ms,
                                        std::string& lastApplied) {
    const LipSyncEntry* entry = LipSyncEntryAt(entries, ms);
    // Consecutive entries with the same motion apply once. lastApplied is left unchanged when
    // nothing is returned.
    if (!entry || entry->motion == lastApplied) return std::nullopt;
    lastApplied = entry->motion;
    return *entry;
}
