#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "TestFonts.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"
#include "platform/text/FaceSet.h"
#include "platform/text/Font.h"
#include "platform/text/FontResolver.h"

namespace text {
namespace {

using testing::TempDir;

// FontDesc takes the width before the weight. This helper puts the width last, so the tests can
// leave it out.
FontDesc Desc(std::string face, int32_t height = 15, uint32_t weight = FW_NORMAL, bool italic = false,
              uint32_t width = 0) {
    return FontDesc{std::move(face), height, width, weight, italic};
}

// Adds one for each captured line that contains the fragment, through the bool-to-int conversion.
size_t LinesMentioning(const platform::LogCapture& log, std::string_view fragment) {
    size_t count = 0;
    for (const std::string& line : log.Lines()) count += line.find(fragment) != std::string::npos;
    return count;
}

TEST(FontResolutionTest, TellsTheFamilyOrItsStandInFromAnApproximation) {
    struct Case {
        const char* face;
        uint32_t weight;
        bool italic;
        bool exact;
        const char* family;
        const char* file;  // the end of the matched file's name
    } cases[] = {
        {"Arial", FW_BOLD, false, true, "Liberation Sans", "LiberationSans-Bold.ttf"},
        {"arial", FW_NORMAL, false, true, "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Arial", FW_NORMAL, true, true, "Liberation Sans", "LiberationSans-Italic.ttf"},
        {"DejaVu Sans", FW_NORMAL, false, true, "DejaVu Sans", "DejaVuSans.ttf"},
        {"Comic Sans MS", FW_NORMAL, false, false, "DejaVu Sans", "DejaVuSans.ttf"},
        {"System", FW_BOLD, false, false, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
        {"Quillmoor Imaginary Face", FW_NORMAL, false, false, "DejaVu Sans", "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        const std::optional<FaceMatch> match = MatchFace(nullptr, Desc(c.face, 15, c.weight, c.italic));
        ASSERT_TRUE(match) << c.face;
        EXPECT_EQ(match->exact, c.exact) << c.face;
        EXPECT_EQ(match->face.family, c.family) << c.face;
        EXPECT_TRUE(match->face.path.ends_with(c.file)) << c.face << ": " << match->face.path;
        EXPECT_FALSE(match->face.synthesizeBold) << c.face;
        EXPECT_FALSE(match->face.synthesizeItalic) << c.face;
    }
}

TEST(FontResolutionTest, AnApproximatedFamilyIsReportedOncePerName) {
    auto device = gfx::CreateNullDevice();
    platform::LogCapture log;
    Font first(*device, Desc("Made Up Family One", 15));
    // Same name in a different case, size and weight: the warning is not repeated and is not
    // logged under the lower-case spelling.
    Font second(*device, Desc("made up family one", 24, FW_BOLD));
    Font other(*device, Desc("Made Up Family Two", 15));
    Font real(*device, Desc("Arial", 15));
    EXPECT_EQ(LinesMentioning(log, "Made Up Family One"), 1u);
    EXPECT_EQ(LinesMentioning(log, "made up family one"), 0u);
    EXPECT_EQ(LinesMentioning(log, "Made Up Family Two"), 1u);
    // An exact match logs no warning.
    EXPECT_EQ(LinesMentioning(log, "Arial"), 0u);
    EXPECT_TRUE(log.Contains("\"DejaVu Sans\"")) << "the warning names the face that stands in";
    EXPECT_TRUE(first.HasFace());
}

TEST(FontResolutionTest, AConfigurationWithoutFontsFindsNothing) {
    // A freshly created configuration has no fonts, so neither the matcher nor the fallback chain
    // finds a face.
    FcConfig* empty = FcConfigCreate();
    EXPECT_FALSE(MatchFace(empty, Desc("Arial")));
    EXPECT_FALSE(FallbackFaces(empty, Desc("Arial")).FaceFor(U'A'));
    // Destroyed here because the test created it.
    FcConfigDestroy(empty);
}

TEST(FontResolutionTest, BoldAndItalicAreSynthesisedOnlyWhereTheFamilyLacksThem) {
    // A family of one upright regular face.
    TempDir dir;
    const auto file = dir.Path() / "plain.ttf";
    // The renamed copy is a family with one upright regular face that no system has installed.
    testing::WriteRenamedDejaVu(file, "Quill Plain");
    ASSERT_EQ(RegisterFontFile(file), 1);
    const std::optional<FaceMatch> both = MatchFace(nullptr, Desc("Quill Plain", 15, FW_BOLD, true));
    const std::optional<FaceMatch> regular = MatchFace(nullptr, Desc("Quill Plain", 15));
    // Unregistered right after matching, so later tests cannot find the family. The matched path
    // stays readable until `dir` is destroyed.
    UnregisterFontFile(file);
    ASSERT_TRUE(both && regular);
    ASSERT_EQ(both->face.path, file.string());
    EXPECT_TRUE(both->face.synthesizeBold);
    EXPECT_TRUE(both->face.synthesizeItalic);
    EXPECT_FALSE(regular->face.synthesizeBold);
    EXPECT_FALSE(regular->face.synthesizeItalic);

    // The emboldened glyph is wider, inkier and advances further; the slanted one leans.
    struct Drawn {
        int width;
        int ink;
        int advance;
    };
    // Copies the face, forces both synthesis flags, renders 'l' at 30 pixels, and sums the pixel
    // values as a measure of ink.
    auto draw = [](FaceFile face, bool bold, bool italic) {
        face.synthesizeBold = bold;
        face.synthesizeItalic = italic;
        FaceSet faces(Desc("Quill Plain", 30), face);
        const FaceSet::Glyph glyph = faces.Lookup(U'l');
        const auto bitmap = faces.Render(glyph.id);
        int ink = 0;
        for (uint8_t p : bitmap->pixels) ink += p;
        return Drawn{bitmap->width, ink, glyph.advance};
    };
    const Drawn plain = draw(regular->face, false, false);
    const Drawn bold = draw(regular->face, true, false);
    const Drawn slanted = draw(regular->face, false, true);
    EXPECT_GT(bold.width, plain.width);
    // Bold needs more than a quarter more ink. For example, with a plain ink of 4000 the bold
    // glyph must exceed 5000, in integer arithmetic.
    EXPECT_GT(bold.ink, plain.ink * 5 / 4);
    EXPECT_GT(bold.advance, plain.advance);
    EXPECT_GT(slanted.width, plain.width + 3) << "an upright stroke 30 pixels tall leans several pixels";
    // Slanting widens the bitmap but leaves the advance unchanged.
    EXPECT_EQ(slanted.advance, plain.advance);
}

TEST(FontResolutionTest, MissingCharactersComeFromFallbackFaces) {
    const FaceFile liberation{testing::kLiberationSans.string(), 0, "Liberation Sans"};
    FaceSet faces(Desc("Arial", 18), liberation);
    ASSERT_TRUE(faces.Ok());
    // Face 0 is the requested face itself, and any higher number is a fallback face.
    EXPECT_EQ(faces.Lookup(U'A').id.face, 0u);
    // Braille is in DejaVu Sans, not in Liberation Sans.
    const FaceSet::Glyph braille = faces.Lookup(U'\u2807');
    EXPECT_NE(braille.id.face, 0u);
    // A nonzero glyph index shows the fallback really has the character, rather than supplying its
    // missing-character glyph.
    EXPECT_NE(braille.id.index, 0u);
    EXPECT_GT(braille.advance, 0);
    const auto bitmap = faces.Render(braille.id);
    ASSERT_TRUE(bitmap);
    EXPECT_GT(bitmap->height, 0);
    // A private-use character no font has: the own face's missing-character box.
    const FaceSet::Glyph none = faces.Lookup(U'\uE0FF');
    // With no face covering the character, the glyph is glyph 0 of face 0, which still advances.
    EXPECT_EQ(none.id, (FaceSet::GlyphId{0, 0}));
    EXPECT_GT(none.advance, 0);
}

TEST(FontResolutionTest, IdeographsRenderThroughAnInstalledCjkFont) {
    // Skips rather than fails on machines whose fallback chain lacks the character.
    if (!FallbackFaces(nullptr, Desc("Comic Sans MS")).FaceFor(U'\u6F22'))
        GTEST_SKIP() << "no installed font covers CJK ideographs";
    auto device = gfx::CreateNullDevice();
    Font font(*device, Desc("Comic Sans MS", 24));
    const auto quads = font.PlaceGlyphs("漢字かな한글", gfx::Rect{0, 0, 400, 100}, DT_LEFT, 0xFFFFFFFF);
    // Six characters give six quads, which come from ideographs, kana and hangul alike.
    ASSERT_EQ(quads.size(), 6u);
    for (const GlyphQuad& quad : quads) EXPECT_GT(quad.destination.Width(), 8) << "a real glyph, not a sliver";
    // Each ideograph is its own glyph; the missing-character box would be the same each time.
    EXPECT_NE(quads[0].source, quads[1].source);
}

TEST(FontResolutionTest, ARegisteredFileIsFoundByItsFamilyUntilUnregistered) {
    TempDir dir;
    const auto file = dir.Path() / "vornt.ttf";
    testing::WriteRenamedDejaVu(file, "Quill Vornt");
    auto device = gfx::CreateNullDevice();
    // Before registration the family is only approximated.
    EXPECT_FALSE(MatchFace(nullptr, Desc("Quill Vornt"))->exact) << "not installed before";

    ASSERT_EQ(RegisterFontFile(file), 1);
    // A path with "." names the same file. It is registered again and counted again, yet listed
    // once.
    ASSERT_EQ(RegisterFontFile(dir.Path() / "." / "vornt.ttf"), 1) << "the same file, counted twice";
    EXPECT_EQ(RegisteredFontFiles().size(), 1u);
    Font font(*device, Desc("Quill Vornt", 20));
    EXPECT_EQ(font.Face().family, "Quill Vornt");
    EXPECT_EQ(font.Face().path, file.string());
    // Five letters give five quads drawn from the registered file.
    EXPECT_EQ(font.PlaceGlyphs("Vornt", gfx::Rect{0, 0, 200, 40}, DT_LEFT, 0xFFFFFFFF).size(), 5u);

    EXPECT_TRUE(UnregisterFontFile(file));
    // Registration is counted, so one unregister of two still leaves the family installed.
    EXPECT_TRUE(MatchFace(nullptr, Desc("Quill Vornt"))->exact) << "registered twice, unregistered once";
    EXPECT_TRUE(UnregisterFontFile(file));
    EXPECT_FALSE(MatchFace(nullptr, Desc("Quill Vornt"))->exact);
    EXPECT_TRUE(RegisteredFontFiles().empty());
    // "Vornt again" has ten letters and no ink for the space. The Font keeps its face after the
    // file is unregistered.
    EXPECT_EQ(font.PlaceGlyphs("Vornt again", gfx::Rect{0, 0, 400, 40}, DT_LEFT, 0xFFFFFFFF).size(), 10u)
        << "a font made from the file keeps drawing";

    platform::LogCapture log;
    // Unregistering a file that is no longer registered fails and says so in the log.
    EXPECT_FALSE(UnregisterFontFile(file));
    EXPECT_TRUE(log.Contains("was not registered"));
}

TEST(FontResolutionTest, FilesThatAreNotFontsAreRefusedWithTheReason) {
    TempDir dir;
    const auto notFont = dir.Path() / "notes.ttf";
    testing::WriteAll(notFont, {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir.Path() / "missing.ttf", "no such file"},
        {notFont, "is not a font"},
        {dir.Path(), "no such file"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        // Each refusal registers zero faces and logs both the path and the reason.
        EXPECT_EQ(RegisterFontFile(c.path), 0) << c.path;
        EXPECT_TRUE(log.Contains(c.path.string())) << c.path;
        EXPECT_TRUE(log.Contains(c.reason)) << c.path;
    }
    // Refused files leave nothing registered.
    EXPECT_TRUE(RegisteredFontFiles().empty());
}

}  // namespace
}  // namespace text
