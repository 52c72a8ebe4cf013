/*
 * Keeps an RGBA picture in memory, four bytes per pixel row by row, and paints on it. FillRect
 * overwrites pixels; Blend mixes a colour in by a coverage. Disc and Text work through Blend, so
 * their soft edges and off-canvas parts are handled in one place. Fonts are read from disk once
 * per path and kept in FontAt's map for the rest of the run. TextWidth and Text add up the same
 * advances and kerning, so the width CentredText measures matches what Text then draws.
 */
#include "Canvas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "platform/sys/Text.h"

namespace demo {

// Absolute paths to installed fonts; FontAt throws if either file cannot be read.
const std::string kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kSansBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

struct LoadedFont {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

// Loads each path once into a function-local map that is never emptied. The returned reference
// stays valid because std::map nodes do not move when others are added.
const LoadedFont& FontAt(const std::string& path) {
    static std::map<std::string, LoadedFont> fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second;
    std::ifstream in(path, std::ios::binary);
    LoadedFont font;
    // A missing file leaves the bytes empty, which the check below turns into an exception rather
    // than a failure inside stb_truetype.
    font.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (font.bytes.empty() || !stbtt_InitFont(&font.info, font.bytes.data(), 0)) {
        throw std::runtime_error("cannot read the font " + path);
    }
    auto& stored = fonts[path] = std::move(font);
    // The font info points into the bytes; re-initialise it at their final address.
    stbtt_InitFont(&stored.info, stored.bytes.data(), 0);
    return stored;
}

// Works in int and float, so b - a may be negative: a = 200, b = 100, t = 0.25 gives 200 - 25 =
// 175; lround rounds halves away from zero.
uint8_t Lerp8(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

}  // namespace

// All four channels, alpha included, go the same fraction of the way from a to b; t = 0 gives a
// and t = 1 gives b.
Colour Mix(Colour a, Colour b, float t) {
    return {Lerp8(a.r, b.r, t), Lerp8(a.g, b.g, t), Lerp8(a.b, b.b, t), Lerp8(a.a, b.a, t)};
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
    FillRect(0, 0, width, height, fill);
}

void Canvas::Blend(int x, int y, Colour colour, float coverage) {
    // Pixels off the canvas are dropped here, so Disc and Text can draw across an edge without
    // clipping themselves.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Coverage scales the colour's own alpha: coverage 0.5 with a = 200 gives an alpha of about
    // 0.39.
    const float alpha = std::clamp(coverage, 0.0f, 1.0f) * colour.a / 255.0f;
    const Colour under{p[0], p[1], p[2], p[3]};
    const Colour over = Mix(under, colour, alpha);
    p[0] = over.r;
    p[1] = over.g;
    p[2] = over.b;
    // The alpha channel from Mix is replaced with "over" compositing: an empty pixel (a 0) under
    // alpha 0.784 becomes 200, and an opaque one stays 255.
    p[3] = static_cast<uint8_t>(std::lround(under.a + (255 - under.a) * alpha));
}

void Canvas::FillRect(int x, int y, int w, int h, Colour colour) {
    // The loop bounds clip the rectangle to the canvas; a zero or negative width or height paints
    // nothing.
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row) {
        for (int column = std::max(0, x); column < std::min(width_, x + w); ++column) {
            uint8_t* p = &pixels_[(static_cast<size_t>(row) * width_ + column) * 4];
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
        }
    }
}

void Canvas::VerticalGradient(Colour top, Colour bottom) {
    for (int row = 0; row < height_; ++row) {
        // The last row gets exactly the bottom colour: with height 5, t runs 0, 0.25, 0.5, 0.75,
        // 1. A one-row canvas takes the top colour, which avoids dividing by zero.
        FillRect(0, row, width_, 1, Mix(top, bottom, height_ > 1 ? row / float(height_ - 1) : 0.0f));
    }
}

void Canvas::Disc(float cx, float cy, float radius, Colour colour) {
    // The box reaches one pixel past the radius on every side, so the soft edge is not cut off.
    const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 across one pixel around the rim: with radius 12, a pixel
            // centre 12 away gets 0.5 and one 12.5 away gets nothing.
            Blend(x, y, colour, radius + 0.5f - distance);
        }
    }
}

void Canvas::Frame(int x, int y, int w, int h, int thickness, Colour colour) {
    // Four bands inside the rectangle; the corners are painted twice, which FillRect's plain
    // overwrite makes harmless.
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
}

int Canvas::TextWidth(const std::string& fontPath, float pixelHeight, std::string_view utf8) const {
    const LoadedFont& font = FontAt(fontPath);
    // stb_truetype scales so that the font's ascent minus descent is pixelHeight pixels.
    const float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
    float width = 0;
    // Kerning pairs are looked up per decoded codepoint, not per UTF-8 byte.
    const std::u32string codepoints = platform::ToCodepoints(utf8);
    for (size_t i = 0; i < codepoints.size(); ++i) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&font.info, static_cast<int>(codepoints[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < codepoints.size()) {
            width += scale * stbtt_GetCodepointKernAdvance(&font.info, static_cast<int>(codepoints[i]),
                                                           static_cast<int>(codepoints[i + 1]));
        }
    }
    // Rounded only once at the end, so fractional advances do not add up to rounding errors.
    return static_cast<int>(std::lround(width));
}

int Canvas::Text(const std::string& fontPath, float pixelHeight, int x, int baseline, std::string_view utf8,
                 Colour colour) {
    const LoadedFont& font = FontAt(fontPath);
    const float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
    float pen = static_cast<float>(x);
    const std::u32string codepoints = platform::ToCodepoints(utf8);
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const int codepoint = static_cast<int>(codepoints[i]);
        int w, h, xoff, yoff;
        // The glyph's coverage bitmap, w by h bytes, is allocated by stb_truetype and freed after
        // drawing; xoff and yoff place it relative to the pen and the baseline, yoff being
        // negative above the baseline.
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&font.info, scale, scale, codepoint, &w, &h, &xoff, &yoff);
        // The pen stays a float and only each glyph's position is rounded, which keeps spacing in
        // step with TextWidth.
        const int left = static_cast<int>(std::lround(pen)) + xoff;
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                Blend(left + column, baseline + yoff + row, colour, bitmap[row * w + column] / 255.0f);
            }
        }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&font.info, codepoint, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < codepoints.size()) {
            pen += scale * stbtt_GetCodepointKernAdvance(&font.info, codepoint, static_cast<int>(codepoints[i + 1]));
        }
    }
    // For an integer x this equals TextWidth's result for the same text.
    return static_cast<int>(std::lround(pen)) - x;
}

void Canvas::CentredText(const std::string& fontPath, float pixelHeight, int baseline, std::string_view utf8,
                         Colour colour) {
    // Integer halving: a 121-pixel text on a 220-pixel canvas starts at x 49. A text wider than
    // the canvas starts at a negative x, and Blend clips it.
    Text(fontPath, pixelHeight, (width_ - TextWidth(fontPath, pixelHeight, utf8)) / 2, baseline, utf8, colour);
}

}  // namespace demo
