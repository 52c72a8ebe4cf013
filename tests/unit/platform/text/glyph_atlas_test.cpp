#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace text {
namespace {

bool Overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A glyph whose every pixel holds `value`.
std::vector<uint8_t> Filled(uint32_t width, uint32_t height, uint8_t value) {
    return std::vector<uint8_t>(size_t(width) * height, value);
}

TEST(GlyphAtlasTest, PacksGlyphsApartAndCopiesTheirPixels) {
    GlyphAtlas atlas(64);
    std::vector<GlyphAtlas::Slot> slots;
    // Mixed sizes, enough to need several shelves but one page.
    const uint32_t sizes[][2] = {{10, 12}, {7, 12}, {12, 9}, {20, 20}, {5, 5}, {30, 11}, {9, 13}, {14, 12}};
    for (uint32_t i = 0; i < std::size(sizes); ++i) {
        const auto pixels = Filled(sizes[i][0], sizes[i][1], uint8_t(i + 1));
        const auto slot = atlas.Add(sizes[i][0], sizes[i][1], pixels.data(), sizes[i][0]);
        ASSERT_TRUE(slot) << i;
        EXPECT_EQ(slot->rect.Width(), int(sizes[i][0]));
        EXPECT_EQ(slot->rect.Height(), int(sizes[i][1]));
        slots.push_back(*slot);
    }
    ASSERT_EQ(atlas.PageCount(), 1u);
    const auto& page = atlas.Pixels(0);
    for (size_t i = 0; i < slots.size(); ++i) {
        const gfx::Rect& r = slots[i].rect;
        EXPECT_GE(r.left, 1);
        EXPECT_GE(r.top, 1);
        EXPECT_LE(r.right, 63);
        EXPECT_LE(r.bottom, 63);
        // A blank pixel all round: grown by one, no rectangle meets another.
        const gfx::Rect grown{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
        for (size_t j = 0; j < slots.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(Overlap(grown, slots[j].rect)) << i << " touches " << j;
            }
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) ASSERT_EQ(page[size_t(y) * 64 + x], i + 1);
    }
}

TEST(GlyphAtlasTest, CopiesRowsByPitchAndOpensPagesWhenFull) {
    GlyphAtlas atlas(32);
    // A 3x2 glyph in rows 4 bytes apart: the padding byte must not be copied.
    const uint8_t pixels[] = {1, 2, 3, 99, 4, 5, 6, 99};
    const auto first = atlas.Add(3, 2, pixels, 4);
    ASSERT_TRUE(first);
    const auto& page = atlas.Pixels(0);
    const int x = first->rect.left, y = first->rect.top;
    EXPECT_EQ(page[size_t(y) * 32 + x + 2], 3);
    EXPECT_EQ(page[size_t(y) * 32 + x + 3], 0);
    EXPECT_EQ(page[size_t(y + 1) * 32 + x], 4);

    // 14x14 glyphs: below the small glyph page 0 has room for one shelf of two, so the third
    // opens page 1.
    const auto big = Filled(14, 14, 7);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(atlas.Add(14, 14, big.data(), 14));
    EXPECT_EQ(atlas.PageCount(), 2u);
    EXPECT_FALSE(atlas.Add(31, 4, big.data(), 31)) << "wider than a page";
    EXPECT_TRUE(atlas.IsDirty(1));
    atlas.MarkUploaded(1);
    EXPECT_FALSE(atlas.IsDirty(1));
}

}  // namespace
}  // namespace text
