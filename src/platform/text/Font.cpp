/*
 * Turns UTF-8 text into positioned glyph quads and draws them through a sprite. Text becomes code
 * points and is laid out by LayoutText through the `advance` callback, which takes glyph advances
 * and kerning from the FaceSet. Quads then walks each laid-out line, rasterises each glyph once
 * into the GlyphAtlas (remembered in `glyphs`) and clips the quads to the rectangle. Draw uploads
 * new or dirty atlas pages to alpha-only textures before drawing the quads. All Impl state sits
 * behind its recursive mutex, taken after the device lock, and device loss drops only the
 * textures, so the atlas pixels can be uploaded again.
 */
#include "platform/text/Font.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gfx/Device.h"
#include "platform/gfx/Sprite.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "platform/text/FaceSet.h"
#include "platform/text/FontResolver.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/Layout.h"

namespace text {
namespace {

// These bits are cleared when no rectangle is given, because aligning within an empty rectangle at
// the origin would move the text.
constexpr uint32_t kAlignmentFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM;

// Where a glyph's pixels sit in the atlas and how they hang from the pen on the baseline.
struct CachedGlyph {
    // Glyphs that fail or have no pixels are cached too, with this false, so they are never
    // rendered again.
    bool drawable = false;  // false for blank glyphs (spaces) and those that failed
    GlyphAtlas::Slot slot;
    int left = 0;
    int top = 0;
};

// A null rectangle draws at the origin, unaligned, unwrapped and unclipped.
struct Placement {
    gfx::Rect rect;
    uint32_t format = 0;
};

// With a null rectangle, DT_CENTER|DT_WORDBREAK|DT_SINGLELINE (0x031) becomes
// DT_SINGLELINE|DT_NOCLIP (0x120).
Placement PlacementFor(const gfx::Rect* rect, uint32_t format) {
    if (rect != nullptr) return {*rect, format};
    return {gfx::Rect{}, (format & ~(kAlignmentFlags | DT_WORDBREAK)) | DT_NOCLIP};
}

// Cuts `quad` down to `clip`; false when nothing of it is left.
bool ClipQuad(GlyphQuad& quad, const gfx::Rect& clip) {
    gfx::Rect& d = quad.destination;
    gfx::Rect& s = quad.source;
    // Each cut is how far the quad sticks out past one clip edge; the source shrinks by the same
    // amounts because glyphs are drawn one source pixel to one screen pixel. For example,
    // destination {10,5,30,25} clipped to {0,0,20,100} loses 10 on the right and becomes
    // {10,5,20,25}.
    const int32_t cutLeft = std::max(0, clip.left - d.left);
    const int32_t cutTop = std::max(0, clip.top - d.top);
    const int32_t cutRight = std::max(0, d.right - clip.right);
    const int32_t cutBottom = std::max(0, d.bottom - clip.bottom);
    d = {d.left + cutLeft, d.top + cutTop, d.right - cutRight, d.bottom - cutBottom};
    s = {s.left + cutLeft, s.top + cutTop, s.right - cutRight, s.bottom - cutBottom};
    // A quad wholly outside the clip gets cuts larger than its size, so its width or height ends
    // up zero or negative.
    return d.Width() > 0 && d.Height() > 0;
}

gfx::RectF ToRectF(const gfx::Rect& r) {
    return gfx::RectF{float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

}  // namespace

struct Font::Impl {
    Impl(gfx::Device& device, const FontDesc& desc, std::optional<FaceFile> file)
        : device(device), face(file.value_or(FaceFile{})) {
        // When the face cannot be opened, the FaceFile is emptied as well, so Face() reports an
        // empty family and path, as it does without a face.
        if (file) {
            faces = std::make_unique<FaceSet>(desc, *file);
            if (!faces->Ok()) {
                faces.reset();
                face = FaceFile{};
            }
        }
        // The page size follows the line height; it is 0 when there is no face.
        atlas = std::make_unique<GlyphAtlas>(GlyphAtlas::PageSizeFor(faces ? faces->Metrics().height : 0));
        // Both LayoutText and PenPositions measure through this callback, and previous == 0 marks
        // the first character, which gets no kerning. It dereferences `faces`, and each shown
        // caller checks `faces` before laying out.
        advance = [this](char32_t previous, char32_t current) {
            const FaceSet::Glyph& glyph = faces->Lookup(current);
            if (previous == 0) return glyph.advance;
            return faces->Kerning(faces->Lookup(previous).id, glyph.id) + glyph.advance;
        };
    }

    const CachedGlyph& Rasterized(FaceSet::GlyphId id);
    TextLayout Layout(std::u32string_view text, const Placement& placement) {
        return LayoutText(text, placement.rect, placement.format, faces->Metrics().height, advance);
    }
    std::vector<GlyphQuad> Quads(std::u32string_view text, const TextLayout& layout, const Placement& placement,
                                 gfx::Color color);
    bool UploadPages();
    bool Draw(gfx::Sprite* sprite, const std::vector<GlyphQuad>& quads);

    gfx::Device& device;
    FaceFile face;
    std::unique_ptr<FaceSet> faces;
    std::unique_ptr<GlyphAtlas> atlas;
    AdvanceFunction advance;
    std::map<FaceSet::GlyphId, CachedGlyph> glyphs;
    std::vector<std::unique_ptr<gfx::Texture>> textures;
    std::unique_ptr<gfx::Sprite> sprite;
    bool reportedTooLarge = false;
    bool reportedTextureFailure = false;
    // Taken after the device lock whenever both are needed, never before it.
    std::recursive_mutex mutex;
};

// Rendering is done once per glyph id; later calls return the cached entry.
const CachedGlyph& Font::Impl::Rasterized(FaceSet::GlyphId id) {
    if (auto known = glyphs.find(id); known != glyphs.end()) return known->second;
    CachedGlyph cached;
    // Blank glyphs such as spaces have zero-sized bitmaps and take no atlas space.
    if (std::optional<FaceSet::Bitmap> bitmap = faces->Render(id); bitmap && bitmap->width > 0 && bitmap->height > 0) {
        const auto width = uint32_t(bitmap->width);
        const std::optional<GlyphAtlas::Slot> slot =
            atlas->Add(width, uint32_t(bitmap->height), bitmap->pixels.data(), width);
        if (slot) {
            cached = CachedGlyph{true, *slot, bitmap->left, bitmap->top};
        } else if (!reportedTooLarge) {
            reportedTooLarge = true;
            platform::LogWarning(platform::Format("font \"%s\": a glyph of %dx%d pixels does not fit an atlas page and "
                                                  "is left out",
                                                  face.family.c_str(), bitmap->width, bitmap->height));
        }
    }
    // References into a std::map stay valid as more glyphs are added, so callers may keep the
    // returned reference.
    return glyphs.emplace(id, cached).first->second;
}

std::vector<GlyphQuad> Font::Impl::Quads(std::u32string_view text, const TextLayout& layout,
                                         const Placement& placement, gfx::Color color) {
    std::vector<GlyphQuad> quads;
    const int ascent = faces->Metrics().ascent;
    for (const LayoutLine& line : layout.lines) {
        int x = line.x;
        std::optional<FaceSet::GlyphId> previous;
        for (size_t i = line.begin; i < line.end; ++i) {
            // Invisible characters are skipped without moving the pen, and `previous` keeps the
            // last visible glyph, so kerning spans them.
            if (IsInvisible(text[i])) continue;
            // The same LayoutCharacter mapping as the layout's advance callback, so drawn
            // positions match the measured ones.
            const FaceSet::Glyph glyph = faces->Lookup(LayoutCharacter(text[i]));
            if (previous) x += faces->Kerning(*previous, glyph.id);
            previous = glyph.id;
            const CachedGlyph& cached = Rasterized(glyph.id);
            if (cached.drawable) {
                const gfx::Rect& source = cached.slot.rect;
                const int32_t left = x + cached.left;
                // `top` counts upwards from the baseline at line.y + ascent. For example, with
                // line.y 10, ascent 12 and a bitmap top of 9, the quad starts at y 13.
                const int32_t top = line.y + ascent - cached.top;
                GlyphQuad quad{cached.slot.page, source,
                               gfx::Rect{left, top, left + source.Width(), top + source.Height()}, color};
                if ((placement.format & DT_NOCLIP) || ClipQuad(quad, placement.rect)) quads.push_back(quad);
            }
            // The pen advances for undrawable glyphs too, so spaces still take their width.
            x += glyph.advance;
        }
    }
    return quads;
}

bool Font::Impl::UploadPages() {
    // The texture list grows with the atlas; new slots are null and are created below.
    textures.resize(atlas->PageCount());
    bool ok = true;
    // A new texture holds no pixels, so its page is marked dirty and written whole. After
    // OnLostDevice every page is new in this sense.
    for (size_t page = 0; page < atlas->PageCount(); ++page) {
        if (!textures[page]) {
            const uint32_t size = atlas->PageSize();
            textures[page] = device.CreateTexture(gfx::TextureDesc{size, size, 1, gfx::Format::A8});
            if (!textures[page]) {
                if (!reportedTextureFailure)
                    platform::LogError(platform::Format("font \"%s\": the glyph page texture could not be made",
                                                        face.family.c_str()));
                reportedTextureFailure = true;
                ok = false;
                // A failed texture does not stop the other pages; the failure is logged only once
                // per font.
                continue;
            }
            atlas->MarkDirty(page);
        }
    }
    for (size_t page = 0; page < atlas->PageCount(); ++page) {
        if (!textures[page] || !atlas->IsDirty(page)) continue;
        // A page is marked uploaded only when the write succeeds, so a failed page is written
        // again on the next call.
        if (textures[page]->WriteLevel(0, atlas->Pixels(page)))
            atlas->MarkUploaded(page);
        else
            ok = false;
    }
    return ok;
}

bool Font::Impl::Draw(gfx::Sprite* target, const std::vector<GlyphQuad>& quads) {
    // The upload result is not checked here; quads on pages without a texture are skipped below.
    UploadPages();
    if (target == nullptr) {
        if (!sprite) sprite = std::make_unique<gfx::Sprite>(device);
        target = sprite.get();
    }
    // The caller's sprite is normally begun already; the font's own one never is.
    const bool beginHere = !target->Active();
    if (beginHere && !target->Begin()) return false;
    bool ok = true;
    for (const GlyphQuad& quad : quads) {
        gfx::Texture* texture = textures[quad.page].get();
        if (texture == nullptr) continue;
        // The draw call comes before `&& ok`, so every quad is still drawn after an earlier
        // failure, and any failure makes the result false.
        ok = target->DrawStretched(texture, &quad.source, ToRectF(quad.destination), quad.color) && ok;
    }
    if (beginHere) ok = target->End() && ok;
    return ok;
}

// ResolveFace may find nothing; the font is then made without a face.
Font::Font(gfx::Device& device, const FontDesc& desc) : Font(device, desc, ResolveFace(desc)) {}

Font::Font(gfx::Device& device, const FontDesc& desc, std::optional<FaceFile> face)
    : desc_(desc), impl_(std::make_unique<Impl>(device, desc, std::move(face))) {}

Font::~Font() = default;

bool Font::HasFace() const { return impl_->faces != nullptr; }

const FaceFile& Font::Face() const { return impl_->face; }

TextMetrics Font::Metrics() const { return impl_->faces ? impl_->faces->Metrics() : TextMetrics{}; }

int Font::DrawText(gfx::Sprite* sprite, std::string_view utf8, gfx::Rect* rect, uint32_t format, gfx::Color color) {
    const Placement placement = PlacementFor(rect, format);
    // Measuring goes through MeasureText, which takes only the font's lock, not the device lock.
    if (format & DT_CALCRECT) {
        const gfx::Rect bounds = MeasureText(utf8, placement.rect, placement.format);
        if (rect != nullptr) *rect = bounds;
        // With the rectangle's top at 100 and the measured bottom at 140, this returns 40.
        return HasFace() && !utf8.empty() ? bounds.bottom - placement.rect.top : 0;
    }
    // The device lock comes first, matching the lock order stated on Impl::mutex.
    std::lock_guard deviceLock(impl_->device.Mutex());
    std::lock_guard lock(impl_->mutex);
    if (!impl_->faces || utf8.empty()) return 0;
    const std::u32string text = platform::ToCodepoints(utf8);
    const TextLayout layout = impl_->Layout(text, placement);
    const std::vector<GlyphQuad> quads = impl_->Quads(text, layout, placement, color);
    if (!impl_->Draw(sprite, quads)) return 0;
    return layout.height;
}

int Font::DrawTextWithShadow(gfx::Sprite* sprite, std::string_view utf8, gfx::Rect* rect, uint32_t format,
                             gfx::Color color) {
    if (format & DT_CALCRECT) return DrawText(sprite, utf8, rect, format, color);
    const Placement placement = PlacementFor(rect, format);
    // The shadow rectangle is the placement moved one pixel right and down. It is never null, so
    // PlacementFor keeps the format already adjusted for a null rectangle.
    gfx::Rect shadow{placement.rect.left + 1, placement.rect.top + 1, placement.rect.right + 1,
                     placement.rect.bottom + 1};
    // A copy is drawn into, so the caller's rectangle is left unchanged; only the main pass's
    // height is returned.
    gfx::Rect main = placement.rect;
    DrawText(sprite, utf8, &shadow, placement.format, gfx::ColorArgb(gfx::ColorAlpha(color), 0, 0, 0));
    return DrawText(sprite, utf8, &main, placement.format, color);
}

gfx::Rect Font::MeasureText(std::string_view utf8, const gfx::Rect& rect, uint32_t format) const {
    std::lock_guard lock(impl_->mutex);
    // Without a face the result is an empty rectangle at the given top-left corner.
    if (!impl_->faces) return gfx::Rect{rect.left, rect.top, rect.left, rect.top};
    const std::u32string text = platform::ToCodepoints(utf8);
    return impl_->Layout(text, Placement{rect, format}).bounds;
}

std::vector<int> Font::CaretPositions(std::string_view utf8) const {
    std::lock_guard lock(impl_->mutex);
    const std::u32string text = platform::ToCodepoints(utf8);
    // Without a face every caret sits at 0, still one entry more than code points.
    if (!impl_->faces) return std::vector<int>(text.size() + 1, 0);
    return PenPositions(text, impl_->advance);
}

std::vector<GlyphQuad> Font::PlaceGlyphs(std::string_view utf8, const gfx::Rect& rect, uint32_t format,
                                         gfx::Color color) {
    // Only the font's lock is taken: glyphs are rasterised into the atlas, and the new pixels
    // reach the textures on the next Draw or OnResetDevice.
    std::lock_guard lock(impl_->mutex);
    if (!impl_->faces) return {};
    const std::u32string text = platform::ToCodepoints(utf8);
    const Placement placement{rect, format};
    return impl_->Quads(text, impl_->Layout(text, placement), placement, color);
}

void Font::Preload(std::string_view utf8) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->faces) return;
    for (const char32_t c : platform::ToCodepoints(utf8)) {
        // The same mapping as Quads, so the glyph ids cached here are the ones drawing looks up.
        if (!IsInvisible(c)) impl_->Rasterized(impl_->faces->Lookup(LayoutCharacter(c)).id);
    }
}

void Font::OnLostDevice() {
    std::lock_guard deviceLock(impl_->device.Mutex());
    std::lock_guard lock(impl_->mutex);
    // The sprite is a device object as well, so it goes with the textures; the atlas keeps the
    // glyph pixels.
    impl_->sprite.reset();
    impl_->textures.clear();
}

bool Font::OnResetDevice() {
    std::lock_guard deviceLock(impl_->device.Mutex());
    std::lock_guard lock(impl_->mutex);
    // The texture list is empty after OnLostDevice, so every page is created again and written in
    // full.
    return impl_->UploadPages();
}

size_t Font::PageCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->atlas->PageCount();
}

gfx::Texture* Font::PageTexture(size_t page) const {
    std::lock_guard lock(impl_->mutex);
    // Pages added after the last upload have no slot yet, and so give null.
    return page < impl_->textures.size() ? impl_->textures[page].get() : nullptr;
}

}  // namespace text
