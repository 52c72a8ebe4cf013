/*
 * Lines are appended to one string while Value and Problem keep only the first problem; Finish
 * then either hands over the whole text or logs that problem and returns nothing, so a refused
 * value costs the whole text. The free functions format attributes and numbers in the forms the
 * readers parse back.
 */
#include "render/MarkupWriter.h"

#include <charconv>

#include "platform/sys/Log.h"

namespace render {

void MarkupWriter::Line(int depth, std::string_view text) {
    text_.append(static_cast<size_t>(depth), '\t');
    text_.append(text);
    text_.push_back('\n');
}

const std::string& MarkupWriter::Value(std::string_view what, const std::string& value) {
    // The zero byte needs its own search: find_first_of with a C string stops at its first zero,
    // so the set cannot hold one.
    if (value.find_first_of("\"<>=\n\r") != std::string::npos || value.find('\0') != std::string::npos) {
        Problem(std::string(what) + " \"" + value + "\" holds a character the markup cannot carry");
    }
    // The value is returned even when refused, so the line can still be built; Finish drops the
    // text afterwards.
    return value;
}

void MarkupWriter::Problem(const std::string& what) {
    if (problem_.empty()) problem_ = what;
}

std::optional<std::string> MarkupWriter::Finish() {
    if (!problem_.empty()) {
        platform::LogError("cannot write " + file_ + ": " + problem_);
        return std::nullopt;
    }
    // The text is moved out, so Finish is the last call on the writer.
    return std::move(text_);
}

std::string Real(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars without a format writes the shortest round-trip form, free of the locale: 0.1f
    // becomes "0.1".
    return std::string(buffer, result.ptr);
}

std::string Attribute(std::string_view name, std::string_view value) {
    std::string text(name);
    text += "=\"";
    text += value;
    text += '"';
    return text;
}

std::string Attribute(std::string_view name, int value) { return Attribute(name, std::to_string(value)); }

namespace {

std::string JoinReals(std::initializer_list<float> values) {
    std::string text;
    for (float value : values) {
        if (!text.empty()) text += ',';
        text += Real(value);
    }
    return text;
}

}  // namespace

std::string Numbers(int value) { return std::to_string(value); }
std::string Numbers(float value) { return Real(value); }
std::string Numbers(const math::Vec3& value) { return JoinReals({value.x, value.y, value.z}); }
std::string Numbers(const math::Quat& value) { return JoinReals({value.x, value.y, value.z, value.w}); }
std::string Numbers(const ColorValue& value) { return JoinReals({value.r, value.g, value.b, value.a}); }
std::string Numbers(const float (&row)[4]) { return JoinReals({row[0], row[1], row[2], row[3]}); }

std::string JoinInts(const std::vector<int>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace render
