#pragma once
// Building the text of one model file. Values the markup cannot carry are caught here, so
// every writer refuses them the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/ModelData.h"

namespace render {

class MarkupWriter {
public:
    explicit MarkupWriter(std::string file) : file_(std::move(file)) {}

    // Appends `text` on a line of its own, behind `depth` tabs.
    void Line(int depth, std::string_view text);
    // `value` as it may stand in quotes or between tags; records a problem when it holds a
    // quote, '<', '>', '=' or a line break.
    const std::string& Value(std::string_view what, const std::string& value);
    // Records the first problem; later ones add nothing.
    void Problem(const std::string& what);
    bool HasProblem() const { return !problem_.empty(); }
    // The text, or nothing (with the problem logged) when there was a problem.
    std::optional<std::string> Finish();

private:
    std::string file_;
    std::string text_;
    std::string problem_;
};

// The shortest decimal form that reads back as the same float.
std::string Real(float value);
// "name=\"value\"".
std::string Attribute(std::string_view name, std::string_view value);
std::string Attribute(std::string_view name, int value);

// Numbers joined by commas, as the token readers take them.
std::string JoinInts(const std::vector<int>& values);
std::string Numbers(int value);
std::string Numbers(float value);
std::string Numbers(const math::Vec3& value);
std::string Numbers(const math::Quat& value);
std::string Numbers(const ColorValue& value);
// One row of a matrix.
std::string Numbers(const float (&row)[4]);

}  // namespace render
