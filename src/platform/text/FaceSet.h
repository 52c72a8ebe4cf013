#pragma once
// The FreeType faces one font draws with, all at the font's size: its own face first, then
// the fallback faces opened as characters the first one lacks turn up. Sizes and line
// metrics follow Windows (cell or character height, average character width, the OS/2
// table's Windows ascent and descent). Bold and italic are synthesised on faces that lack
// them. Not thread-safe: the font that owns it serialises the calls.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/text/Font.h"

namespace text {

class FallbackFaces;

class FaceSet {
public:
    struct GlyphId {
        uint32_t face = 0;  // 0: the font's own face; then fallbacks in the order they were opened
        uint32_t index = 0;  // glyph index in that face; 0 is the face's missing-character box
        auto operator<=>(const GlyphId&) const = default;
    };
    struct Glyph {
        GlyphId id;
        int advance = 0;  // pixels
    };
    // A coverage bitmap, one byte a pixel, rows `width` bytes apart; `left` and `top` place
    // its top-left corner relative to the pen on the baseline (top counts upwards).
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<uint8_t> pixels;
    };

    // Opens the primary face; on failure (logged) the set is empty and Ok() is false.
    FaceSet(const FontDesc& desc, const FaceFile& primary);
    ~FaceSet();
    FaceSet(const FaceSet&) = delete;
    FaceSet& operator=(const FaceSet&) = delete;

    bool Ok() const { return !faces_.empty(); }
    const TextMetrics& Metrics() const { return metrics_; }

    // The glyph drawing `c`: from the font's own face, else from the first fallback that has
    // it, else the own face's missing-character box. Cached.
    const Glyph& Lookup(char32_t c);
    // Kerning in pixels between two glyphs of the same face; 0 across faces.
    int Kerning(GlyphId left, GlyphId right);
    // nullopt when FreeType cannot load or render the glyph (logged once per face).
    std::optional<Bitmap> Render(GlyphId id);

private:
    struct Face;

    std::unique_ptr<Face> OpenFace(const FaceFile& file);
    void SetPrimarySize(Face& face);
    void SetScalableSize(Face& face);
    void SetStrikeSize(Face& face);
    Glyph Find(char32_t c);
    std::optional<GlyphId> FindInFallbacks(char32_t c);
    int LoadAdvance(Face& face, uint32_t index);

    FontDesc desc_;
    std::vector<std::unique_ptr<Face>> faces_;
    TextMetrics metrics_;
    // The primary face's size in 26.6 pixels per em, horizontally and vertically; fallback
    // faces take the same.
    FT_F26Dot6 emWidth_ = 0;
    FT_F26Dot6 emHeight_ = 0;
    std::unique_ptr<FallbackFaces> fallbacks_;
    std::map<std::pair<std::string, int>, uint32_t> openedFallbacks_;
    // Glyphs of the first 256 code points (nearly all of a Western text) sit in an array.
    std::array<std::optional<Glyph>, 256> latinGlyphs_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // Kerning by face and glyph pair: FreeType scales and rounds it on every call.
    std::unordered_map<uint64_t, int> kerning_;
};

}  // namespace text
