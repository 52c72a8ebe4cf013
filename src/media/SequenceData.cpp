/*
 * Reads the sequence data files, splits each UTF-16 line into a keyword and the rest, and passes
 * non-blank, non-comment entries to a callback. RestoreLayers rebuilds a PictureSequence after the
 * device is re-created.
 */
#include "media/SequenceData.h"

#include "app/state/GameState.h"
#include "media/PictureSequence.h"
#include "platform/sys/Files.h"
#include "platform/sys/Message.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Example: "  show  a b " trims to "show  a b", giving keyword "show" and rest "a b".
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text) {
    text = platform::TrimSpaces(text);
    size_t end = 0;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    return {text.substr(0, end), platform::TrimSpaces(text.substr(end))};
}

// Line numbers count every line read, skipped ones included, so they match the file's own lines.
void ForEachSequenceDataEntry(std::span<const uint8_t> bytes, const SequenceDataEntry& entry) {
    platform::Utf16LineReader reader(bytes);
    std::string line;
    for (int number = 1; reader.Next(line); ++number) {
        const auto [keyword, rest] = SplitFirstWord(line);
        if (keyword.empty() || keyword.front() == '#') continue;
        entry(number, keyword, rest);
    }
}

// The message appears when the name does not resolve or the read fails.
std::optional<platform::Bytes> ReadSequenceData(std::string_view dataName) {
    const std::optional<std::filesystem::path> path = DataPath(dataName);
    std::optional<platform::Bytes> bytes;
    if (path) bytes = platform::ReadFileBytes(*path);
    if (!bytes) platform::ShowMessage("can not find " + std::string(dataName));
    return bytes;
}

// OnDeviceCreated first restores the remembered names and quads. SetLayerPictures then replaces
// the names and loads the given pictures. The roll quads are rebuilt below, since OnDeviceCreated
// skipped any roll that had no texture at that point.
void RestoreLayers(PictureSequence& layers, gfx::Device& device, const std::string& picture0,
                   const std::string& picture1, const std::string& picture2) {
    layers.OnDeviceCreated(device);
    layers.SetLayerPictures(picture0, picture1, picture2);
    // The caption and panel layers get their quads only once they have a picture again.
    for (int layer = 1; layer < PictureSequence::kLayers; ++layer) {
        const LayerQuadParameters& quad = RememberedLayerQuad(layer);
        if (!quad.set) continue;
        if (layer == 1) layers.SetLayer1Quad(quad.width, quad.height, quad.colour, quad.rect);
        if (layer == 2) layers.SetLayer2Quad(quad.width, quad.height, quad.colour, quad.rect);
    }
}
