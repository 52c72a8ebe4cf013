/*
 * Exercises Font against a null graphics device whose backend records each call. Every test builds
 * Font objects from a FontDesc and checks how metrics, glyph placement (PlaceGlyphs), measuring
 * (MeasureText) and drawing (DrawText, with or without a caller's sprite) agree with one another.
 * Glyphs are cached on alpha-only page textures, which OnLostDevice releases and OnResetDevice
 * rebuilds. Other tests cover sharing one Font between threads and a Font without a face, which
 * must draw nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "TestFonts.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/sys/Log.h"
#include "platform/text/Font.h"

namespace text {
namespace {

constexpr gfx::Color kWhite = 0xFFFFFFFF;

// Each test gets its own null device, so the recorded draw calls start empty.
class FontDrawTest : public ::testing::Test {
protected:
    std::unique_ptr<gfx::Device> device = gfx::CreateNullDevice();
    // Members are initialised in declaration order, so this reference depends on `device` being
    // declared above it.
    gfx::NullBackend& backend = *gfx::NullBackendOf(*device);
};

// The edges may coincide: a quad touching the border still counts as inside.
bool Inside(const gfx::Rect& inner, const gfx::Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_F(FontDrawTest, SizesFollowWindowsCellAndCharacterHeights) {
    // A positive height is the cell height, so ascent plus descent is exactly 15. A negative
    // height is the character height, which makes the cell taller than 15.
    Font cell(*device, FontDesc{"Arial", 15, 0, FW_BOLD, false});
    Font character(*device, FontDesc{"Arial", -15, 0, FW_BOLD, false});
    EXPECT_EQ(cell.Metrics().height, 15);
    EXPECT_EQ(cell.Metrics().ascent + cell.Metrics().descent, 15);
    EXPECT_GT(character.Metrics().height, 15) << "a 15-pixel em needs a taller cell";
    auto capitalHeight = [](Font& font) {
        // DT_NOCLIP keeps the 100x100 rectangle from trimming the glyph, so the full quad height
        // is measured.
        return font.PlaceGlyphs("H", gfx::Rect{0, 0, 100, 100}, DT_NOCLIP, kWhite).at(0).destination.Height();
    };
    EXPECT_LT(capitalHeight(cell), capitalHeight(character));

    // Width sets the average character width and stretches or squeezes the glyphs to it.
    auto textWidth = [&](uint32_t width) {
        Font font(*device, FontDesc{"System", 26, width, FW_BOLD, false});
        // Width 0 keeps the face's natural width. Any other width becomes the reported average
        // width exactly.
        if (width != 0) {
            EXPECT_EQ(font.Metrics().averageCharWidth, int(width));
        }
        // Ten identical letters on one line amplify the width difference between the settings.
        return font.MeasureText("nnnnnnnnnn", gfx::Rect{0, 0, 1000, 100}, DT_SINGLELINE).Width();
    };
    const int natural = textWidth(0);
    EXPECT_LT(textWidth(8), natural);
    EXPECT_GT(textWidth(24), natural);
}

TEST_F(FontDrawTest, GlyphsSitOnTheLayoutAndAreClippedToTheRectangle) {
    Font font(*device, FontDesc{"Arial", 20, 0, FW_NORMAL, false});
    const gfx::Rect rect{100, 50, 300, 150};
    // "Hello," has 6 glyphs with ink and "world" has 5, giving 11. "second" has 6 and "line" has
    // 4, giving 10. That makes 21 quads, and quads[11] is the first glyph of the second line.
    const auto quads = font.PlaceGlyphs("Hello, world\nsecond line", rect, DT_LEFT, 0xFF336699);
    // Every character with ink gets a quad; the spaces and the break get none.
    ASSERT_EQ(quads.size(), 21u);
    for (const GlyphQuad& quad : quads) {
        EXPECT_TRUE(Inside(quad.destination, rect));
        EXPECT_EQ(quad.source.Width(), quad.destination.Width());
        EXPECT_EQ(quad.source.Height(), quad.destination.Height());
        EXPECT_EQ(quad.color, 0xFF336699u);
    }
    EXPECT_LT(quads[0].destination.left, quads[1].destination.left);
    // The second line starts at least one 20-pixel height below the rectangle's top at 50.
    EXPECT_GE(quads[11].destination.top, 50 + 20) << "the second line is one line lower";

    // A rectangle cutting through the first line keeps only what is inside it.
    const gfx::Rect cut{100, 50, 140, 60};
    const auto clipped = font.PlaceGlyphs("Hello, world", cut, DT_LEFT, kWhite);
    // The same text with DT_NOCLIP gives the unclipped quads to compare against.
    const auto whole = font.PlaceGlyphs("Hello, world", cut, DT_LEFT | DT_NOCLIP, kWhite);
    ASSERT_FALSE(clipped.empty());
    EXPECT_LT(clipped.size(), whole.size());
    for (const GlyphQuad& quad : clipped) {
        EXPECT_TRUE(Inside(quad.destination, cut));
        EXPECT_EQ(quad.source.Width(), quad.destination.Width());
        EXPECT_EQ(quad.source.Height(), quad.destination.Height());
    }
    // If the whole first glyph ended at 66, six pixels below the cut at 60, its clipped source
    // would end six pixels higher too.
    EXPECT_EQ(clipped[0].source.bottom, whole[0].source.bottom - (whole[0].destination.bottom - 60))
        << "the source is cut by as much as the destination";
}

TEST_F(FontDrawTest, DrawTextReturnsTheHeightAndCalcRectMeasures) {
    Font font(*device, FontDesc{"Comic Sans MS", 24, 0, FW_NORMAL, false});
    const int line = font.Metrics().height;
    gfx::Rect rect{0, 0, 120, 400};
    const char* text = "The quick brown fox jumps over the lazy dog";
    gfx::Rect measured = rect;
    // DT_CALCRECT fills `measured` with the wrapped extent and returns its height without drawing.
    // Passing no sprite makes the font draw through its own.
    const int calcHeight = font.DrawText(nullptr, text, &measured, DT_WORDBREAK | DT_CALCRECT, kWhite);
    EXPECT_TRUE(backend.CallsOf(gfx::CallKind::Draw).empty()) << "DT_CALCRECT draws nothing";
    EXPECT_EQ(measured, font.MeasureText(text, rect, DT_WORDBREAK));
    EXPECT_EQ(measured.left, 0);
    EXPECT_LE(measured.right, 120);
    // Wrapped text occupies whole lines, so the height is a multiple of the line height. The
    // sentence needs at least three lines at 120 pixels.
    EXPECT_EQ(measured.Height() % line, 0);
    EXPECT_GE(measured.Height(), 3 * line);
    EXPECT_EQ(calcHeight, measured.Height());

    ASSERT_TRUE(device->BeginScene());
    EXPECT_EQ(font.DrawText(nullptr, text, &rect, DT_WORDBREAK, kWhite), measured.Height());
    gfx::Rect box{0, 0, 400, 100};
    // DT_VCENTER returns the bottom of the centred line, measured from the box top. For example,
    // with a line of 27 it returns (100-27)/2+27 = 36+27 = 63.
    EXPECT_EQ(font.DrawText(nullptr, "centred", &box, DT_VCENTER | DT_SINGLELINE, kWhite), (100 - line) / 2 + line);
    EXPECT_EQ(font.DrawText(nullptr, "", &box, DT_LEFT, kWhite), 0);
    // With no rectangle the text is placed at the origin, and one short line returns one line
    // height.
    EXPECT_EQ(font.DrawText(nullptr, "at the origin", nullptr, DT_CENTER | DT_WORDBREAK, kWhite), line);
    ASSERT_TRUE(device->EndScene());
    EXPECT_FALSE(backend.CallsOf(gfx::CallKind::Draw).empty());
    // Only DT_CALCRECT writes the rectangle. Drawing leaves it as it was.
    EXPECT_EQ(box, (gfx::Rect{0, 0, 400, 100})) << "drawing leaves the rectangle alone";

    // The glyphs live on an alpha-only page texture.
    ASSERT_EQ(font.PageCount(), 1u);
    ASSERT_NE(font.PageTexture(0), nullptr);
    EXPECT_EQ(font.PageTexture(0)->GetFormat(), gfx::Format::A8);
}

TEST_F(FontDrawTest, CaretPositionsMatchTheMeasuredText) {
    Font font(*device, FontDesc{"Arial", 18, 0, FW_NORMAL, false});
    // The string has 9 code points, one of them a two-byte letter, so there are 10 carets.
    const std::string text = "Wave \u00e4 AV";
    const std::vector<int> carets = font.CaretPositions(text);
    ASSERT_EQ(carets.size(), 10u) << "one per code point and one after the last";
    EXPECT_EQ(carets.front(), 0);
    // Carets must rise strictly even across a kerned pair at the end.
    for (size_t i = 1; i < carets.size(); ++i) EXPECT_GT(carets[i], carets[i - 1]);
    const gfx::Rect wide{0, 0, 1000, 100};
    EXPECT_EQ(carets.back(), font.MeasureText(text, wide, DT_SINGLELINE).Width());
    // carets[4] is the position right after "Wave", before the space.
    EXPECT_EQ(carets[4], font.MeasureText("Wave", wide, DT_SINGLELINE).Width());
}

TEST_F(FontDrawTest, ACallersSpriteCarriesTheGlyphs) {
    Font font(*device, FontDesc{"Arial", 15, 0, FW_BOLD, false});
    gfx::Sprite sprite(*device);
    ASSERT_TRUE(device->BeginScene());
    ASSERT_TRUE(sprite.Begin());
    gfx::Rect rect{10, 10, 200, 40};
    // Returns 15, the cell height of one line, while the glyphs only go into the caller's open
    // sprite.
    EXPECT_EQ(font.DrawTextWithShadow(&sprite, "shadowed", &rect, DT_LEFT, kWhite), 15);
    // Nothing reaches the backend until the caller's sprite ends.
    EXPECT_TRUE(backend.CallsOf(gfx::CallKind::Draw).empty()) << "batched until the caller's sprite ends";
    EXPECT_TRUE(sprite.Active());
    ASSERT_TRUE(sprite.End());
    ASSERT_TRUE(device->EndScene());
    EXPECT_FALSE(backend.CallsOf(gfx::CallKind::Draw).empty());
}

TEST_F(FontDrawTest, TexturesGoWithTheDeviceAndComeBackWithTheSameGlyphs) {
    Font font(*device, FontDesc{"Arial", 18, 0, FW_NORMAL, false});
    gfx::Rect rect{0, 0, 300, 40};
    ASSERT_TRUE(device->BeginScene());
    ASSERT_GT(font.DrawText(nullptr, "Lost and found", &rect, DT_LEFT, kWhite), 0);
    ASSERT_TRUE(device->EndScene());
    // Locks page 0 read-only and copies its first level, so the pixels can be compared after the
    // page is rebuilt.
    auto pagePixels = [&font] {
        gfx::Texture* texture = font.PageTexture(0);
        const gfx::LockedRect locked = texture->Lock(0, gfx::LockFlags::ReadOnly);
        std::vector<uint8_t> pixels(locked.bits, locked.bits + texture->LevelBytes(0));
        texture->Unlock(0);
        return pixels;
    };
    const std::vector<uint8_t> before = pagePixels();
    const auto quadsBefore = font.PlaceGlyphs("Lost and found", rect, DT_LEFT, kWhite);

    // Losing the device releases the page texture, and with it every live texture on the device.
    font.OnLostDevice();
    EXPECT_EQ(font.PageTexture(0), nullptr);
    EXPECT_EQ(device->LiveResources().textures, 0u);
    // The rebuilt page must hold the same pixels, and placement must give the same quads, so no
    // glyph has to be rasterised again into a new layout.
    ASSERT_TRUE(font.OnResetDevice());
    ASSERT_NE(font.PageTexture(0), nullptr);
    EXPECT_EQ(pagePixels(), before);
    EXPECT_EQ(font.PlaceGlyphs("Lost and found", rect, DT_LEFT, kWhite), quadsBefore);
    EXPECT_EQ(font.PageCount(), 1u);
}

TEST_F(FontDrawTest, ThreadsShareAFontWithoutDeadlock) {
    // The loading thread draws its screen while the main thread measures and draws; one of
    // them holds the device lock around its whole frame, as the game's render lock is held.
    Font font(*device, FontDesc{"Arial", 15, 0, FW_BOLD, false});
    const gfx::Rect rect{0, 0, 200, 100};
    // The expected extent is measured once, before either thread starts.
    const gfx::Rect expected = font.MeasureText("loading 0123456789", rect, DT_WORDBREAK);
    // The scene is opened once before the threads start and ended after both have joined, so the
    // draws from both threads fall inside it.
    ASSERT_TRUE(device->BeginScene());
    // Atomic because both threads count failures.
    std::atomic<int> mismatches{0};
    auto frameDrawer = [&] {
        for (int i = 0; i < 200; ++i) {
            // Holds the device lock for the whole draw, the way a render lock wraps a frame. The
            // other thread draws without taking it.
            std::lock_guard frame(device->Mutex());
            gfx::Rect r = rect;
            // Every "loading N" string fits on one 15-pixel line in 200 pixels, so any other
            // height is a mismatch.
            if (font.DrawText(nullptr, "loading " + std::to_string(i), &r, DT_WORDBREAK, kWhite) != 15) ++mismatches;
        }
    };
    auto measurer = [&] {
        for (int i = 0; i < 200; ++i) {
            if (font.MeasureText("loading 0123456789", rect, DT_WORDBREAK) != expected) ++mismatches;
            gfx::Rect r = rect;
            font.DrawText(nullptr, "\u00e9t\u00e9 " + std::to_string(i), &r, DT_LEFT, kWhite);
        }
    };
    std::thread loading(frameDrawer);
    std::thread main(measurer);
    loading.join();
    main.join();
    ASSERT_TRUE(device->EndScene());
    EXPECT_EQ(mismatches, 0);
}

TEST_F(FontDrawTest, AFontWithoutAFaceDrawsNothingAndSaysWhy) {
    platform::LogCapture log;
    // A face file that cannot be opened is reported in the log by its path.
    Font missing(*device, FontDesc{"Arial", 15, 0, FW_NORMAL, false},
                 FaceFile{"/nonexistent/quillmoor.ttf", 0, "Nothing"});
    EXPECT_TRUE(log.Contains("/nonexistent/quillmoor.ttf"));
    // A Font built with no face file at all takes the same path as the broken one.
    Font none(*device, FontDesc{"Arial", 15, 0, FW_NORMAL, false}, std::nullopt);
    for (Font* font : {&missing, &none}) {
        EXPECT_FALSE(font->HasFace());
        EXPECT_TRUE(font->Face().path.empty());
        EXPECT_EQ(font->Metrics(), TextMetrics{});
        gfx::Rect rect{5, 6, 100, 100};
        EXPECT_EQ(font->DrawText(nullptr, "text", &rect, DT_LEFT, kWhite), 0);
        EXPECT_EQ(font->DrawText(nullptr, "text", &rect, DT_CALCRECT, kWhite), 0);
        // DT_CALCRECT on a font without a face collapses the rectangle to zero size at its
        // top-left corner, (5,6).
        EXPECT_EQ(rect, (gfx::Rect{5, 6, 5, 6}));
        EXPECT_TRUE(font->PlaceGlyphs("text", rect, DT_LEFT, kWhite).empty());
        // Preloading creates no page, and a reset has nothing to rebuild, so it reports success.
        font->Preload("text");
        EXPECT_EQ(font->PageCount(), 0u);
        EXPECT_TRUE(font->OnResetDevice());
    }
    EXPECT_TRUE(backend.CallsOf(gfx::CallKind::Draw).empty());
}

}  // namespace
}  // namespace text
