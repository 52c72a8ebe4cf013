#pragma once
// Lip-sync files: the mouth shapes of one spoken line. A file is UTF-16LE text, one value
// a line (CR LF or LF; a byte-order mark is skipped). It is either the single line "end",
// or groups of three lines — the time the shape ends (ms), a number the game does not use,
// the mouth motion name (speaker + "_lip" + a number) — followed by "end". Each shape starts
// where the one before ended, the first at 0.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Text.h"

struct LipSyncEntry {
    int startMs = 0;
    int durationMs = 0;
    std::string motion;

    bool operator==(const LipSyncEntry&) const = default;
};

struct LipSyncTrack {
    std::vector<LipSyncEntry> entries;
    // The part of the first motion name before "_lip"; empty without entries.
    std::string speaker;
};

// Reads the entries up to "end". A damaged file keeps the entries before the damage; the
// damage is logged with `source` (the file name) and the line number.
LipSyncTrack ParseLipSync(std::span<const uint8_t> bytes, std::string_view source);
// nullopt when the file cannot be opened (logged).
std::optional<LipSyncTrack> ReadLipSyncFile(const std::filesystem::path& path);
// The file for a list of back-to-back entries starting at 0, with a byte-order mark and
// CR LF line ends.
platform::Bytes EncodeLipSync(const std::vector<LipSyncEntry>& entries);

// The entry playing at `ms`: the last one starting at or before it; nullptr before the first.
const LipSyncEntry* LipSyncEntryAt(const std::vector<LipSyncEntry>& entries, double ms);
// One playback step: the entry to apply at `ms`, or nothing when its motion is the one
// applied last (`lastApplied`, which the step updates).
std::optional<LipSyncEntry> LipSyncStep(const std::vector<LipSyncEntry>& entries, double ms,
                                        std::string& lastApplied);
