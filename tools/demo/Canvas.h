#pragma once
// An RGBA picture the generator paints procedurally: fills, gradients, discs, frames and text
// set in an installed TrueType face.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

Colour Mix(Colour a, Colour b, float t);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return pixels_; }

    void Blend(int x, int y, Colour colour, float coverage = 1.0f);
    void FillRect(int x, int y, int w, int h, Colour colour);
    void VerticalGradient(Colour top, Colour bottom);
    void Disc(float cx, float cy, float radius, Colour colour);
    void Frame(int x, int y, int w, int h, int thickness, Colour colour);
    // Text in the TrueType face at `fontPath`, `pixelHeight` tall, its left end at x and its
    // baseline at y. Returns the width set.
    int Text(const std::string& fontPath, float pixelHeight, int x, int baseline, std::string_view utf8, Colour colour);
    int TextWidth(const std::string& fontPath, float pixelHeight, std::string_view utf8) const;
    void CentredText(const std::string& fontPath, float pixelHeight, int baseline, std::string_view utf8, Colour colour);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// The fonts the generator sets text in (from Debian's fonts-dejavu-core).
extern const std::string kSansFont;
extern const std::string kSansBoldFont;

}  // namespace demo
