/*
 * Helpers shared by the model file readers. Damage goes to the log as a warning prefixed with the
 * source. Counts are checked against the text's length before anything is sized by them, and
 * elements are found by plain substring search from a moving position. The ReadValue overloads
 * take numbers from a Tokenizer in a fixed component order matching kNumbersPer, which ReadValues
 * relies on to fill whole arrays.
 */
#include "render/ReaderSupport.h"

#include <algorithm>

#include "platform/sys/Log.h"

namespace render {

void ReportDamage(std::string_view source, const std::string& what) {
    platform::LogWarning(std::string(source) + ": " + what);
}

ModelResult MissingElement(std::string_view source, std::string_view element) {
    ReportDamage(source, "no " + std::string(element) + " element");
    return ModelResult::Malformed;
}

// Dividing rather than multiplying keeps count times valuesEach from overflowing: with count 5,
// valuesEach 3 and 14 bytes, 14 / 3 is 4, so 5 does not fit; a zero count or zero values each
// always fits.
bool CountFits(long long count, long long valuesEach, size_t remaining) {
    if (count < 0 || valuesEach < 0) return false;
    return count == 0 || valuesEach == 0 || count <= static_cast<long long>(remaining) / valuesEach;
}

ModelResult CheckAnnouncedCount(std::string_view text, std::string_view source, std::string_view element,
                                std::string_view attribute, std::string_view records, int needed, size_t& pos) {
    if (!FindElement(text, element, pos)) return MissingElement(source, element);
    // announced starts at 0, so when nothing is scanned into it, any positive `needed` is reported
    // as too few.
    int announced = 0;
    ScanPattern(text.substr(pos), std::string(element) + " " + std::string(attribute) + "=\"%d\">", {&announced});
    const std::string recordName(records);
    if (announced < needed) {
        ReportDamage(source, platform::Format("%.*s> holds %d %s, the model has %d", static_cast<int>(element.size()),
                                              element.data(), announced, recordName.c_str(), needed));
        return ModelResult::Malformed;
    }
    // Each record takes at least one byte; a negative `needed` also fails here, since CountFits
    // refuses negative counts.
    if (!CountFits(needed, 1, text.size())) {
        ReportDamage(source, platform::Format("the file is too short for %d %s", needed, recordName.c_str()));
        return ModelResult::Malformed;
    }
    return ModelResult::Ok;
}

bool FindElement(std::string_view text, std::string_view literal, size_t& pos) {
    // The search includes `pos` itself, so calling again with the same `pos` finds the same
    // element; a caller must step past it to reach the next one.
    const size_t found = text.find(literal, pos);
    if (found == std::string_view::npos) return false;
    pos = found;
    return true;
}

std::optional<AnimationHeader> ReadAnimationHeader(std::string_view text, std::string_view source,
                                                   std::string_view element, std::string_view trackAttribute,
                                                   std::string& name, int& duration) {
    size_t pos = 0;
    if (!FindElement(text, element, pos)) return std::nullopt;
    const std::string_view tag = text.substr(pos);
    AnimationHeader header;
    ReadStringAttribute(tag, element, "name", name);
    ReadIntAttribute(tag, element, trackAttribute, header.tracks);
    ReadIntAttribute(tag, element, "duration", duration);
    if (header.tracks < 0) {
        ReportDamage(source, platform::Format("a negative track count (%d); the animation is left empty", header.tracks));
        header.tracks = 0;
    }
    // tagEnd is just past the first '>' at or after the element, or the text's end when none
    // follows.
    const size_t tagEnd = text.find('>', pos);
    header.tagEnd = tagEnd == std::string_view::npos ? text.size() : tagEnd + 1;
    return header;
}

int TextureIndex(const std::vector<std::string>& textures, std::string_view path) {
    const auto found = std::find(textures.begin(), textures.end(), path);
    // A missing path and the first texture both give 0, so callers cannot tell them apart.
    return found == textures.end() ? 0 : static_cast<int>(found - textures.begin());
}

void ReadValue(Tokenizer& tokens, int& value) { value = tokens.NextInt(); }

void ReadValue(Tokenizer& tokens, float& value) { value = tokens.NextReal(); }

void ReadValue(Tokenizer& tokens, math::Vec3& value) {
    value.x = tokens.NextReal();
    value.y = tokens.NextReal();
    value.z = tokens.NextReal();
}

// w is read last, after x, y and z.
void ReadValue(Tokenizer& tokens, math::Quat& value) {
    value.x = tokens.NextReal();
    value.y = tokens.NextReal();
    value.z = tokens.NextReal();
    value.w = tokens.NextReal();
}

void ReadValue(Tokenizer& tokens, ColorValue& value) {
    value.r = tokens.NextReal();
    value.g = tokens.NextReal();
    value.b = tokens.NextReal();
    value.a = tokens.NextReal();
}

// Sixteen reals filled row by row: m[0][0] to m[0][3], then m[1][0] and so on.
void ReadValue(Tokenizer& tokens, math::Matrix& value) {
    for (auto& row : value.m) {
        for (float& element : row) element = tokens.NextReal();
    }
}

}  // namespace render
