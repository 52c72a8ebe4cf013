#pragma once
// What the model file readers share beyond the markup routines: how they report damaged
// content, and the check that keeps a count read from a damaged file from asking for more
// memory than the file could ever fill.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/Markup.h"
#include "render/ModelData.h"

namespace render {

// Logs "<source>: <what>" as a warning.
void ReportDamage(std::string_view source, const std::string& what);
// Reports the missing element and answers Malformed.
ModelResult MissingElement(std::string_view source, std::string_view element);

// Whether `count` items of `valuesEach` values can come from `remaining` bytes of text
// (every value takes at least one byte).
bool CountFits(long long count, long long valuesEach, size_t remaining);

// The opening element that announces how many records follow, such as
// "<Hierarchy node=\"12\">": Ok when it is there, announces at least `needed` and the text
// could hold that many; `pos` is then at the element. Otherwise the damage is reported.
ModelResult CheckAnnouncedCount(std::string_view text, std::string_view source, std::string_view element,
                                std::string_view attribute, std::string_view records, int needed, size_t& pos);

// `literal` at or after `pos`: moves `pos` there and answers true, else leaves it.
bool FindElement(std::string_view text, std::string_view literal, size_t& pos);

// The opening element of an animation file: its name, track count and duration. Nothing
// when the element is missing; a negative track count is reported and taken as none.
struct AnimationHeader {
    size_t tagEnd = 0;  // just past the opening tag
    int tracks = 0;
};
std::optional<AnimationHeader> ReadAnimationHeader(std::string_view text, std::string_view source,
                                                   std::string_view element, std::string_view trackAttribute,
                                                   std::string& name, int& duration);

// The 0-based position of `path` in the texture list; the first texture when it is not there.
int TextureIndex(const std::vector<std::string>& textures, std::string_view path);

// Values from a token stream, one token per number.
void ReadValue(Tokenizer& tokens, int& value);
void ReadValue(Tokenizer& tokens, float& value);
void ReadValue(Tokenizer& tokens, math::Vec3& value);
void ReadValue(Tokenizer& tokens, math::Quat& value);
void ReadValue(Tokenizer& tokens, ColorValue& value);
void ReadValue(Tokenizer& tokens, math::Matrix& value);

// How many numbers one value of a kind takes in a file.
template <class T>
inline constexpr int kNumbersPer = 1;
template <>
inline constexpr int kNumbersPer<math::Vec3> = 3;
template <>
inline constexpr int kNumbersPer<math::Quat> = 4;
template <>
inline constexpr int kNumbersPer<ColorValue> = 4;
template <>
inline constexpr int kNumbersPer<math::Matrix> = 16;

template <class T>
void ReadValues(Tokenizer& tokens, size_t count, std::vector<T>& values) {
    values.resize(count);
    for (T& value : values) ReadValue(tokens, value);
}

}  // namespace render
