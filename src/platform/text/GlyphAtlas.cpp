/*
 * Packs glyph bitmaps into square alpha pages with a shelf packer. Add tries the existing pages in
 * order, and opens a fresh page only when none of them takes the glyph. PlaceOnPage first looks
 * for a shelf of fitting height with room left in its row. Otherwise it opens a new shelf under
 * the last one and tries again, so the recursion goes one level deep. Once a slot is found, the
 * pixels are copied in row by row and the page is marked dirty so its texture is uploaded again.
 */
#include "platform/text/GlyphAtlas.h"

#include <cstring>

namespace text {
namespace {

// Blank pixels between glyphs and along the page's edges.
constexpr uint32_t kGap = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(uint32_t pageSize) : pageSize_(pageSize) {}

uint32_t GlyphAtlas::PageSizeFor(int lineHeight) {
    // Example: a font with 30-pixel lines gets 512 x 512 pages.
    if (lineHeight <= 20) return 256;
    if (lineHeight <= 48) return 512;
    if (lineHeight <= 128) return 1024;
    return 2048;
}

void GlyphAtlas::NewPage() {
    Page page;
    // One byte per pixel, and zero is blank, so the gaps between glyphs stay empty.
    page.pixels.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
    // The first shelf starts one gap down, leaving a blank row along the top edge.
    page.nextShelfY = kGap;
    pages_.push_back(std::move(page));
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::PlaceOnPage(uint32_t pageIndex, uint32_t width, uint32_t height) {
    Page& page = pages_[pageIndex];
    // A shelf at least as tall as the glyph, but not so much taller that the room is wasted.
    for (Shelf& shelf : page.shelves) {
        // Example: a 10-pixel glyph takes a shelf 10 to 17 pixels tall (10 + 5 + 2), so glyphs of
        // close sizes share shelves.
        if (shelf.height < height || shelf.height > height + height / 2 + 2) continue;
        // The gap after the glyph must fit on the shelf as well.
        if (shelf.nextX + width + kGap > pageSize_) continue;
        const Slot slot{pageIndex, gfx::Rect{int32_t(shelf.nextX), int32_t(shelf.y), int32_t(shelf.nextX + width),
                                             int32_t(shelf.y + height)}};
        shelf.nextX += width + kGap;
        return slot;
    }
    if (page.nextShelfY + height + kGap > pageSize_) return std::nullopt;
    // A new shelf is exactly as tall as the glyph that opens it and starts one gap in from the
    // left edge.
    Shelf shelf{page.nextShelfY, height, kGap};
    page.nextShelfY += height + kGap;
    page.shelves.push_back(shelf);
    // The shelves checked before are unchanged and still refuse the glyph, so this call reaches
    // the new shelf. Add's size check guarantees that the width plus both gaps fits on it.
    return PlaceOnPage(pageIndex, width, height);
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(uint32_t width, uint32_t height, const uint8_t* pixels,
                                                uint32_t pitch) {
    // This check also guarantees that a fresh page always takes the glyph, so `slot` is set before
    // it is used below.
    if (width + 2 * kGap > pageSize_ || height + 2 * kGap > pageSize_) return std::nullopt;
    std::optional<Slot> slot;
    for (uint32_t page = 0; page < pages_.size() && !slot; ++page) slot = PlaceOnPage(page, width, height);
    if (!slot) {
        NewPage();
        slot = PlaceOnPage(static_cast<uint32_t>(pages_.size() - 1), width, height);
    }
    Page& page = pages_[slot->page];
    for (uint32_t row = 0; row < height; ++row) {
        // `pitch` lets the source rows be wider than the glyph; only `width` bytes of each row are
        // copied.
        uint8_t* target = &page.pixels[(size_t(slot->rect.top) + row) * pageSize_ + size_t(slot->rect.left)];
        std::memcpy(target, pixels + size_t(row) * pitch, width);
    }
    page.dirty = true;
    return slot;
}

}  // namespace text
