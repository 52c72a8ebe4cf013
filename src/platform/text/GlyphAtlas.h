#pragma once
// Glyph pixels packed into square alpha-only pages, kept in memory so a page's texture can be
// made again after the device was lost. Glyphs go onto shelves (rows as tall as the glyphs
// they hold) with a blank pixel around each, so filtering never picks up a neighbour; when no
// page has room a new page is opened.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/Types.h"

namespace text {

class GlyphAtlas {
public:
    struct Slot {
        uint32_t page = 0;
        gfx::Rect rect;
    };

    explicit GlyphAtlas(uint32_t pageSize);

    // Copies a glyph of `width` x `height` pixels (rows `pitch` bytes apart) into a page.
    // nullopt when it is larger than a page.
    std::optional<Slot> Add(uint32_t width, uint32_t height, const uint8_t* pixels, uint32_t pitch);

    uint32_t PageSize() const { return pageSize_; }
    size_t PageCount() const { return pages_.size(); }
    // pageSize * pageSize bytes, one per pixel, rows top first.
    const std::vector<uint8_t>& Pixels(size_t page) const { return pages_[page].pixels; }
    // A page changed since it was last marked uploaded.
    bool IsDirty(size_t page) const { return pages_[page].dirty; }
    void MarkUploaded(size_t page) { pages_[page].dirty = false; }
    void MarkDirty(size_t page) { pages_[page].dirty = true; }

    // The page size for a font whose lines are that tall: room for a few hundred glyphs.
    static uint32_t PageSizeFor(int lineHeight);

private:
    struct Shelf {
        uint32_t y = 0;
        uint32_t height = 0;
        uint32_t nextX = 0;
    };
    struct Page {
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        uint32_t nextShelfY = 0;
        bool dirty = true;
    };

    std::optional<Slot> PlaceOnPage(uint32_t page, uint32_t width, uint32_t height);
    void NewPage();

    uint32_t pageSize_;
    std::vector<Page> pages_;
};

}  // namespace text
