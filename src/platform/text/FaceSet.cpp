/*
 * Holds the FreeType faces for one font description. The primary face fixes the pixel size and the
 * cell metrics; fallback faces are opened lazily, at the primary's em size, when a character is
 * missing. Lookup caches each character's glyph id and advance, Kerning caches pairs within one
 * face, and Render loads a glyph, emboldens or slants it, and rasterises it into an 8-bit coverage
 * bitmap. When the primary opens it sits in faces_[0], and fallbacks follow in the order they were
 * opened. FT_New_Face and FT_Done_Face run under FontLibraryMutex.
 */
#include "platform/text/FaceSet.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/sys/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontResolver.h"

namespace text {
namespace {

// Windows sizes a font by the OS/2 table's Windows ascent and descent, in font units.
struct WindowsMetrics {
    double ascent = 0;
    double descent = 0;
    double averageWidth = 0;  // 0 when the face does not say
};

// Tries the OS/2 Windows ascent and descent when the table is present and they are not both zero.
// Otherwise it uses the face's own ascender and descender, and as a last resort an 80/20 split of
// the em.
WindowsMetrics ReadWindowsMetrics(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {double(os2->usWinAscent), double(os2->usWinDescent), double(std::max<FT_Short>(os2->xAvgCharWidth, 0))};
    if (face->ascender - face->descender > 0) return {double(face->ascender), double(-face->descender), 0};
    return {double(face->units_per_EM) * 0.8, double(face->units_per_EM) * 0.2, 0};
}

// The cell height a height of 0 stands for.
constexpr int kDefaultCellHeight = 16;
// Pixels per em beyond which a size is taken as a mistake in the data.
constexpr double kMaxPixelsPerEm = 1024;
// How far synthesised italics lean: x moves by this much of y.
constexpr FT_Fixed kObliqueShear = 0x0366A;
// Marks a fallback file that failed to open, so it is never tried again.
constexpr uint32_t kUnopenable = std::numeric_limits<uint32_t>::max();

// Converts 26.6 fixed point to whole pixels, with halves rounded away from zero: 96 (1.5 px) gives
// 2.
int RoundPixels(FT_Pos value26Dot6) { return static_cast<int>(std::lround(double(value26Dot6) / 64.0)); }

}  // namespace

struct FaceSet::Face {
    FT_Face face = nullptr;
    FaceFile file;
    FT_Pos boldStrength = 0;  // 26.6 pixels the outline grows by when bold is synthesised
    // Keeps each face to one logged load or render failure.
    bool reportedFailure = false;

    ~Face() {
        if (face == nullptr) return;
        std::lock_guard lock(FontLibraryMutex());
        FT_Done_Face(face);
    }

    // Scalable faces ignore embedded bitmap strikes and give outlines, which Render can embolden
    // and shear.
    int32_t LoadFlags() const { return FT_LOAD_TARGET_LIGHT | (FT_IS_SCALABLE(face) ? FT_LOAD_NO_BITMAP : 0); }

    uint32_t CharIndex(char32_t c) const {
        // Index 0 is FreeType's missing glyph.
        uint32_t index = FT_Get_Char_Index(face, c);
        // Symbol fonts put their characters in the private range at F000.
        if (index == 0 && face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_MS_SYMBOL && c < 0x100)
            index = FT_Get_Char_Index(face, 0xF000 + c);
        return index;
    }

    void ReportFailure(const char* call, uint32_t index, FT_Error error) {
        if (reportedFailure) return;
        reportedFailure = true;
        platform::LogError(platform::Format("%s(%s, glyph %u) failed (error %d); such glyphs are left out", call,
                                            file.path.c_str(), index, error));
    }
};

// If the primary cannot be opened, faces_ stays empty and no size is set. Otherwise the primary is
// recorded as slot 0, so a fallback that names the same file is not opened twice.
FaceSet::FaceSet(const FontDesc& desc, const FaceFile& primary) : desc_(desc) {
    std::unique_ptr<Face> face = OpenFace(primary);
    if (!face) return;
    SetPrimarySize(*face);
    openedFallbacks_[{primary.path, primary.index}] = 0;
    faces_.push_back(std::move(face));
}

FaceSet::~FaceSet() = default;

std::unique_ptr<FaceSet::Face> FaceSet::OpenFace(const FaceFile& file) {
    std::lock_guard lock(FontLibraryMutex());
    const FT_Library library = FreeTypeLibrary();
    if (library == nullptr) return nullptr;
    auto face = std::make_unique<Face>();
    face->file = file;
    if (const FT_Error error = FT_New_Face(library, file.path.c_str(), file.index, &face->face); error != 0) {
        face->face = nullptr;
        platform::LogError(platform::Format("FT_New_Face(%s, %d) failed (error %d): the font file cannot be read",
                                            file.path.c_str(), file.index, error));
        return nullptr;
    }
    // A face with no charmap selected gets the symbol charmap, which CharIndex then remaps.
    if (face->face->charmap == nullptr) FT_Select_Charmap(face->face, FT_ENCODING_MS_SYMBOL);
    return face;
}

void FaceSet::SetPrimarySize(Face& face) {
    if (FT_IS_SCALABLE(face.face))
        SetScalableSize(face);
    else
        SetStrikeSize(face);
    if (face.file.synthesizeBold) {
        // Bold grows outlines by 1/24 of the em height: a 24-pixel em (1536 in 26.6) gives 64, one
        // pixel, which also widens maxCharWidth.
        face.boldStrength = emHeight_ / 24;
        metrics_.maxCharWidth += RoundPixels(face.boldStrength);
    }
}

void FaceSet::SetScalableSize(Face& face) {
    FT_Face ft = face.face;
    const WindowsMetrics windows = ReadWindowsMetrics(ft);
    const double units = ft->units_per_EM;
    const double cellUnits = windows.ascent + windows.descent;
    // A positive height is a cell height (ascent plus descent) scaled to an em, a negative height
    // is the em itself, and 0 means a 16-pixel cell. For example, height 20 with 2048 units and a
    // Windows ascent plus descent of 2500 gives 20 * 2048 / 2500 = 16.384 pixels per em.
    double emY = desc_.height > 0   ? desc_.height * units / cellUnits
                 : desc_.height < 0 ? -double(desc_.height)
                                    : kDefaultCellHeight * units / cellUnits;
    if (emY > kMaxPixelsPerEm) {
        platform::LogWarning(platform::Format("font \"%s\": height %d is too large; %g pixels are used",
                                              desc_.faceName.c_str(), desc_.height, kMaxPixelsPerEm));
        emY = kMaxPixelsPerEm;
    }
    // Never below one pixel per em.
    emY = std::max(emY, 1.0);
    double emX = emY;
    // A given width stretches the em horizontally so that the average character width matches.
    // Without an OS/2 average width, the width is ignored and x follows y.
    if (desc_.width > 0 && windows.averageWidth > 0)
        emX = std::clamp(desc_.width * units / windows.averageWidth, 1.0, kMaxPixelsPerEm);
    // Kept in 26.6; at 72 dpi one point is one pixel, so these are pixels per em.
    emWidth_ = std::lround(emX * 64);
    emHeight_ = std::lround(emY * 64);
    if (const FT_Error error = FT_Set_Char_Size(ft, emWidth_, emHeight_, 72, 72); error != 0)
        platform::LogError(platform::Format("FT_Set_Char_Size(%s) failed (error %d)", face.file.path.c_str(), error));

    metrics_.ascent = static_cast<int32_t>(std::lround(windows.ascent * emY / units));
    metrics_.descent = static_cast<int32_t>(std::lround(windows.descent * emY / units));
    // With a positive height, descent takes the rounding remainder so that ascent + descent equals
    // the requested height exactly.
    if (desc_.height > 0) metrics_.descent = desc_.height - metrics_.ascent;
    metrics_.height = metrics_.ascent + metrics_.descent;
    // A requested width wins, then the scaled OS/2 average, then the advance of 'x'.
    metrics_.averageCharWidth = desc_.width > 0 ? int32_t(desc_.width)
                                : windows.averageWidth > 0
                                    ? int32_t(std::lround(windows.averageWidth * emX / units))
                                    : LoadAdvance(face, face.CharIndex(U'x'));
    metrics_.maxCharWidth = static_cast<int32_t>(std::lround(double(ft->max_advance_width) * emX / units));
}

// A bitmap-only face comes in fixed sizes: the strike nearest the cell height asked for.
void FaceSet::SetStrikeSize(Face& face) {
    FT_Face ft = face.face;
    // Strikes are matched on cell height, and the sign of height is ignored.
    const int wanted = desc_.height == 0 ? kDefaultCellHeight : std::abs(desc_.height);
    int best = 0;
    // Ties keep the earlier strike.
    for (int i = 1; i < ft->num_fixed_sizes; ++i) {
        if (std::abs(ft->available_sizes[i].height - wanted) < std::abs(ft->available_sizes[best].height - wanted))
            best = i;
    }
    // With no strikes, nothing is selected and the face's current size metrics are read as they
    // are.
    if (ft->num_fixed_sizes > 0) FT_Select_Size(ft, best);
    const FT_Size_Metrics& size = ft->size->metrics;
    emWidth_ = FT_F26Dot6(size.x_ppem) * 64;
    emHeight_ = FT_F26Dot6(size.y_ppem) * 64;
    metrics_.ascent = RoundPixels(size.ascender);
    metrics_.descent = RoundPixels(-size.descender);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.maxCharWidth = RoundPixels(size.max_advance);
    metrics_.averageCharWidth = LoadAdvance(face, face.CharIndex(U'x'));
}

int FaceSet::LoadAdvance(Face& face, uint32_t index) {
    if (const FT_Error error = FT_Load_Glyph(face.face, index, face.LoadFlags()); error != 0) {
        face.ReportFailure("FT_Load_Glyph", index, error);
        return 0;
    }
    // Includes the bold growth, so emboldened glyphs advance further; a negative advance counts as
    // 0.
    return std::max(0, RoundPixels(face.face->glyph->advance.x + face.boldStrength));
}

const FaceSet::Glyph& FaceSet::Lookup(char32_t c) {
    // Code points below latinGlyphs_.size() use the flat table. A miss is cached as well, as glyph
    // 0 of the primary, so Find runs once per character.
    if (c < latinGlyphs_.size()) {
        std::optional<Glyph>& latin = latinGlyphs_[c];
        if (!latin) latin = Find(c);
        return *latin;
    }
    if (auto known = glyphs_.find(c); known != glyphs_.end()) return known->second;
    // Characters found nowhere are stored too, so later lookups skip the fallback search.
    return glyphs_.emplace(c, Find(c)).first->second;
}

FaceSet::Glyph FaceSet::Find(char32_t c) {
    // When no face has the character, the primary's glyph 0 is used, and its advance is still
    // measured.
    GlyphId id{0, faces_[0]->CharIndex(c)};
    if (id.index == 0) id = FindInFallbacks(c).value_or(GlyphId{0, 0});
    return Glyph{id, LoadAdvance(*faces_[id.face], id.index)};
}

std::optional<FaceSet::GlyphId> FaceSet::FindInFallbacks(char32_t c) {
    // Fallbacks opened earlier are searched first, in slot order.
    for (uint32_t i = 1; i < faces_.size(); ++i) {
        if (const uint32_t index = faces_[i]->CharIndex(c); index != 0) return GlyphId{i, index};
    }
    // The fallback resolver is built only when a character misses every open face.
    if (!fallbacks_) fallbacks_ = std::make_unique<FallbackFaces>(nullptr, desc_);
    const std::optional<FaceFile> file = fallbacks_->FaceFor(c);
    if (!file) return std::nullopt;
    const auto key = std::make_pair(file->path, file->index);
    // Opened already (and it lacks the character after all), or it could not be opened.
    if (openedFallbacks_.contains(key)) return std::nullopt;
    std::unique_ptr<Face> face = OpenFace(*file);
    if (!face) {
        openedFallbacks_[key] = kUnopenable;
        return std::nullopt;
    }
    // A scalable fallback takes the primary's em size instead of sizing from its own metrics; a
    // bitmap fallback keeps its default size.
    if (FT_IS_SCALABLE(face->face)) FT_Set_Char_Size(face->face, emWidth_, emHeight_, 72, 72);
    if (face->file.synthesizeBold) face->boldStrength = emHeight_ / 24;
    const uint32_t slot = static_cast<uint32_t>(faces_.size());
    // Recorded before the character is checked, so a fallback that lacks it stays in faces_ for
    // later characters and is never reopened.
    openedFallbacks_[key] = slot;
    const uint32_t index = face->CharIndex(c);
    faces_.push_back(std::move(face));
    if (index == 0) return std::nullopt;
    return GlyphId{slot, index};
}

int FaceSet::Kerning(GlyphId left, GlyphId right) {
    // Pairs from different faces never kern.
    if (left.face != right.face) return 0;
    const FT_Face face = faces_[left.face]->face;
    if (!FT_HAS_KERNING(face)) return 0;
    // Glyph indices are below 65536 and faces few, so the three fit one key.
    const uint64_t key = (uint64_t(left.face) << 32) | (uint64_t(left.index & 0xFFFF) << 16) | (right.index & 0xFFFF);
    if (auto known = kerning_.find(key); known != kerning_.end()) return known->second;
    FT_Vector delta{0, 0};
    // A FreeType error counts as no kerning, and the result is cached either way.
    const int kerning = FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta) == 0
                            ? RoundPixels(delta.x)
                            : 0;
    kerning_.emplace(key, kerning);
    return kerning;
}

std::optional<FaceSet::Bitmap> FaceSet::Render(GlyphId id) {
    Face& face = *faces_[id.face];
    if (const FT_Error error = FT_Load_Glyph(face.face, id.index, face.LoadFlags()); error != 0) {
        face.ReportFailure("FT_Load_Glyph", id.index, error);
        return std::nullopt;
    }
    FT_GlyphSlot slot = face.face->glyph;
    // Emboldening and shearing apply only to outline glyphs; bitmap strikes are used as they are.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (face.boldStrength > 0) FT_Outline_Embolden(&slot->outline, face.boldStrength);
        if (face.file.synthesizeItalic) {
            // FT_Matrix is 16.16: xx and yy are 1.0 (0x10000), and xy adds a share of y to x, so
            // points higher up move right.
            FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    // Bitmap glyphs are already rasterised.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); error != 0) {
            face.ReportFailure("FT_Render_Glyph", id.index, error);
            return std::nullopt;
        }
    }
    const FT_Bitmap& source = slot->bitmap;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(source.width);
    bitmap.height = static_cast<int>(source.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    // Output rows are packed with no padding; source rows are pitch bytes apart.
    bitmap.pixels.assign(size_t(bitmap.width) * size_t(bitmap.height), 0);
    for (int row = 0; row < bitmap.height; ++row) {
        const uint8_t* in = source.buffer + ptrdiff_t(row) * source.pitch;
        uint8_t* out = &bitmap.pixels[size_t(row) * size_t(bitmap.width)];
        for (int x = 0; x < bitmap.width; ++x) {
            // Mono packs 8 pixels per byte, high bit first, so x = 10 reads bit 0x80 >> 2 of byte
            // 1. Gray is scaled from num_grays - 1 up to 255, BGRA takes the alpha byte, and other
            // modes leave 0.
            if (source.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            else if (source.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[x] = static_cast<uint8_t>(in[x] * 255 / std::max(1u, uint32_t(source.num_grays - 1)));
            else if (source.pixel_mode == FT_PIXEL_MODE_BGRA)
                out[x] = in[x * 4 + 3];
        }
    }
    return bitmap;
}

}  // namespace text
