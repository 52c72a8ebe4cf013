#pragma once
// Fonts as the game uses them: a face asked for by family name, size and weight, text drawn
// into a rectangle with the D3DX DrawText flags, measured with DT_CALCRECT, and a font file
// the game registers while it runs. Glyphs come from FreeType, faces from fontconfig, and are
// kept in alpha-only atlas pages that are drawn through a gfx::Sprite.
//
// Sizes follow Windows: a positive height is the cell height (ascent plus descent), a
// negative one the character (em) height, 0 a default of 16 pixels; width 0 keeps the face's
// own aspect, any other width is the average character width; weight 400 is normal and 700
// bold (drawn emboldened when the family has no bold face). Text is UTF-8; characters the
// face lacks are taken from the fonts fontconfig names as its fallbacks.
//
// A font lives with its device. Its atlas textures are device objects: OnLostDevice releases
// them and OnResetDevice makes them again from the glyphs kept in memory, so nothing is
// rasterised twice. Every call is safe from any thread; drawing takes the device lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {
class Device;
class Sprite;
class Texture;
}  // namespace gfx

namespace text {

// DrawText format flags, with the values the game's code passes.
inline constexpr uint32_t DT_TOP = 0x000;
inline constexpr uint32_t DT_LEFT = 0x000;
inline constexpr uint32_t DT_CENTER = 0x001;
inline constexpr uint32_t DT_RIGHT = 0x002;
inline constexpr uint32_t DT_VCENTER = 0x004;
inline constexpr uint32_t DT_BOTTOM = 0x008;
inline constexpr uint32_t DT_WORDBREAK = 0x010;
inline constexpr uint32_t DT_SINGLELINE = 0x020;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;

// Font weights.
inline constexpr uint32_t FW_DONTCARE = 0;
inline constexpr uint32_t FW_NORMAL = 400;
inline constexpr uint32_t FW_BOLD = 700;

struct FontDesc {
    std::string faceName;  // family name: "Arial", "Comic Sans MS", a registered file's family
    int32_t height = 0;  // > 0 cell height, < 0 character height, 0 default
    uint32_t width = 0;  // average character width in pixels; 0 keeps the face's aspect
    uint32_t weight = FW_NORMAL;
    bool italic = false;
    bool operator==(const FontDesc&) const = default;
};

// The font's measures in pixels, as Windows reports them for a font (TEXTMETRIC).
struct TextMetrics {
    int32_t height = 0;  // one line: ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t averageCharWidth = 0;
    int32_t maxCharWidth = 0;
    bool operator==(const TextMetrics&) const = default;
};

// The installed face a font draws with.
struct FaceFile {
    std::string path;
    int index = 0;  // face index inside a collection file
    std::string family;  // the family name the face reports
    bool synthesizeBold = false;  // bold asked for, the face is not bold
    bool synthesizeItalic = false;  // italic asked for, the face is upright
};

// One glyph ready to draw: the part of an atlas page and the screen pixels it covers (already
// clipped to the rectangle unless DT_NOCLIP).
struct GlyphQuad {
    uint32_t page = 0;
    gfx::Rect source;
    gfx::Rect destination;
    gfx::Color color = 0;
    bool operator==(const GlyphQuad&) const = default;
};

class FontFaces;
class GlyphAtlas;

class Font {
public:
    // Finds the face through fontconfig. A family that is only approximated is logged once
    // per name; when nothing at all is found the font is still made, logs why, and draws
    // nothing (HasFace() false).
    Font(gfx::Device& device, const FontDesc& desc);
    // Draws with the given face (nullopt: none).
    Font(gfx::Device& device, const FontDesc& desc, std::optional<FaceFile> face);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontDesc& Desc() const { return desc_; }
    bool HasFace() const;
    // The face drawn with; empty family and path without one.
    const FaceFile& Face() const;
    TextMetrics Metrics() const;

    // Draws `utf8` into `rect` with the DT_* `format` and the ARGB `color`, through `sprite`
    // (between its Begin and End) or, when it is null, through the font's own sprite. Returns
    // the height of the text; with DT_VCENTER or DT_BOTTOM the distance from the rectangle's
    // top to the bottom of the text. With DT_CALCRECT nothing is drawn and `rect` becomes the
    // rectangle the text covers. A null `rect` draws at the origin without clipping or
    // wrapping. Returns 0 when nothing can be drawn (no face, empty text, device failure).
    int DrawText(gfx::Sprite* sprite, std::string_view utf8, gfx::Rect* rect, uint32_t format, gfx::Color color);
    // As DrawText, after drawing the text once in black (with the colour's alpha) one pixel
    // right and down: the shadow the dialog kit puts under its texts.
    int DrawTextWithShadow(gfx::Sprite* sprite, std::string_view utf8, gfx::Rect* rect, uint32_t format,
                           gfx::Color color);
    // What DT_CALCRECT gives: the rectangle the text covers when drawn into `rect`.
    gfx::Rect MeasureText(std::string_view utf8, const gfx::Rect& rect, uint32_t format) const;

    // Where the caret stands before each code point of one line of text and after the last
    // (so one more entry than code points), in pixels from the line's start: for edit boxes.
    std::vector<int> CaretPositions(std::string_view utf8) const;

    // The quads DrawText would draw, without drawing them; rasterises glyphs not yet cached.
    std::vector<GlyphQuad> PlaceGlyphs(std::string_view utf8, const gfx::Rect& rect, uint32_t format,
                                       gfx::Color color);
    // Rasterises the text's glyphs ahead of their first use.
    void Preload(std::string_view utf8);

    // Device loss: the atlas textures go, the glyphs stay; Reset makes the textures again.
    void OnLostDevice();
    bool OnResetDevice();

    // Atlas pages (tests and diagnostics).
    size_t PageCount() const;
    // The texture of a page; null while the device is lost or before the page was uploaded.
    gfx::Texture* PageTexture(size_t page) const;

private:
    struct Impl;
    FontDesc desc_;
    std::unique_ptr<Impl> impl_;
};

// Makes the fonts of a file (TrueType, OpenType, a collection) available by their family
// names to fonts created afterwards, for as long as the program runs or until it is
// unregistered. Registering the same file again counts: it must be unregistered as often.
// Returns the number of faces the file holds; 0 when it is missing or not a font (logged).
int RegisterFontFile(const std::filesystem::path& path);
// Takes a registered file away again; false (logged) when it was not registered. Fonts
// already made from it keep drawing.
bool UnregisterFontFile(const std::filesystem::path& path);
// The files registered now, each once.
std::vector<std::filesystem::path> RegisteredFontFiles();

}  // namespace text
