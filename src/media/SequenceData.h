#pragma once
// The small text files that say what the picture sequences show (the credits' list, the
// new-game comic's timeline): UTF-16LE, one entry a line, a keyword and its arguments
// separated by spaces or tabs; blank lines and lines starting with "#" say nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/sys/Text.h"

namespace gfx {
class Device;
}
class PictureSequence;

// One entry: the keyword and what follows it on the line (spaces trimmed), with its line number.
using SequenceDataEntry = std::function<void(int lineNumber, std::string_view keyword, std::string_view rest)>;
void ForEachSequenceDataEntry(std::span<const uint8_t> bytes, const SequenceDataEntry& entry);

// The first word of `text` and the rest after it (trimmed).
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text);

// The bytes of a data file named by its data name, or nothing after the message "can not find
// <name>" (the game goes on without it).
std::optional<platform::Bytes> ReadSequenceData(std::string_view dataName);

// After the device was re-created: the layers' quads and the three pictures a sequence shows
// now (a sequence loads one layer at a time, so the layers remember only the last names given).
void RestoreLayers(PictureSequence& layers, gfx::Device& device, const std::string& picture0,
                   const std::string& picture1, const std::string& picture2);
