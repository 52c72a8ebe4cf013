/*
 * Maps a FontDesc to an installed face through fontconfig. QueryPattern builds the request
 * (family, OpenType weight, slant) with the configuration's substitutions. MatchFace takes
 * fontconfig's best match and calls it exact when one of the strongly bound families is among the
 * match's families. ResolveFace logs approximated families once per name. FallbackFaces sorts the
 * candidate fonts once and FaceFor picks the first that covers a code point. FaceFromPattern works
 * out the synthesised bold and italic, and every fontconfig call runs under FontLibraryMutex.
 */
#include "platform/text/FontResolver.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "platform/text/FontLibrary.h"

namespace text {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// FW_DONTCARE counts as normal and weights are capped at 1000, so 1200 is treated as 1000.
uint32_t EffectiveWeight(uint32_t weight) { return weight == FW_DONTCARE ? FW_NORMAL : std::min(weight, 1000u); }

const char* AsChars(const FcChar8* text) { return reinterpret_cast<const char*>(text); }
const FcChar8* AsFcChars(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// The pattern as fontconfig matches it: the description plus the configuration's aliases and
// defaults.
PatternPtr QueryPattern(FcConfig* config, const FontDesc& desc) {
    PatternPtr pattern(FcPatternCreate());
    if (!desc.faceName.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, AsFcChars(desc.faceName));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        FcWeightFromOpenType(static_cast<int>(EffectiveWeight(desc.weight))));
    FcPatternAddInteger(pattern.get(), FC_SLANT, desc.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitution steps must run before the pattern is matched or sorted; the
    // configuration's aliases go first, then the defaults.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The families the configuration binds strongly to the one asked for: the name itself and
// its declared stand-ins. Weakly bound names are the generic fallbacks.
std::vector<std::string> StrongFamilies(const FcPattern* pattern) {
    std::vector<std::string> families;
    FcPatternIter iter;
    FcPatternIterStart(pattern, &iter);
    // A pattern without a family gives no strong families, so IsStandIn returns false for it.
    if (!FcPatternFindIter(pattern, &iter, FC_FAMILY)) return families;
    const int count = FcPatternIterValueCount(pattern, &iter);
    for (int i = 0; i < count; ++i) {
        FcValue value;
        FcValueBinding binding;
        if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) != FcResultMatch) continue;
        // Strong and same bindings both count; only weak ones are left out.
        if (value.type == FcTypeString && binding != FcValueBindingWeak) families.emplace_back(AsChars(value.u.s));
    }
    return families;
}

bool IsStandIn(const FcPattern* query, const FcPattern* font) {
    const std::vector<std::string> wanted = StrongFamilies(query);
    FcChar8* family = nullptr;
    // Every family name the font reports is tried, compared without regard to case.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        for (const std::string& name : wanted)
            if (platform::EqualsIgnoreCase(name, AsChars(family))) return true;
    }
    return false;
}

std::optional<FaceFile> FaceFromPattern(const FcPattern* font, const FontDesc& desc) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FaceFile face;
    face.path = AsChars(file);
    // Without an index the face stays at 0; without a family the name stays empty.
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) face.family = AsChars(family);
    // A matched font says what the configuration wants synthesised (embolden, a slanting
    // matrix) and then reports the weight and slant asked for; a font from the fallback list
    // reports its own.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    // A nonzero xy term in the matrix is a horizontal shear, which is fontconfig's synthetic
    // slant.
    const bool slanting = FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    // 600 or more counts as bold, so a request for 600 can be emboldened while one for 500 cannot.
    const bool wantsBold = EffectiveWeight(desc.weight) >= 600;
    face.synthesizeBold = wantsBold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
    face.synthesizeItalic = desc.italic && (slanting || slant == FC_SLANT_ROMAN);
    return face;
}

}  // namespace

std::optional<FaceMatch> MatchFace(FcConfig* config, const FontDesc& desc) {
    std::lock_guard lock(FontLibraryMutex());
    if (!InitFontconfig()) return std::nullopt;
    const PatternPtr query = QueryPattern(config, desc);
    FcResult result = FcResultNoMatch;
    // A null config means fontconfig's current configuration.
    const PatternPtr font(FcFontMatch(config, query.get(), &result));
    if (!font) return std::nullopt;
    std::optional<FaceFile> face = FaceFromPattern(font.get(), desc);
    if (!face) return std::nullopt;
    // An empty family asks for nothing in particular, so any match counts as exact.
    return FaceMatch{std::move(*face), desc.faceName.empty() || IsStandIn(query.get(), font.get())};
}

std::optional<FaceFile> ResolveFace(const FontDesc& desc) {
    std::optional<FaceMatch> match = MatchFace(nullptr, desc);
    if (!match) {
        platform::LogError(platform::Format("font \"%s\": fontconfig found no font at all, so its text is not drawn",
                                            desc.faceName.c_str()));
        return std::nullopt;
    }
    if (!match->exact) {
        // The lock guards the static set of names already reported.
        std::lock_guard lock(FontLibraryMutex());
        static std::set<std::string> reported;
        // Names are lower-cased first, so "Arial" and "ARIAL" are reported once between them.
        if (reported.insert(platform::AsciiLower(desc.faceName)).second) {
            platform::LogWarning(platform::Format("font \"%s\" is not installed; \"%s\" (%s) stands in for it",
                                                  desc.faceName.c_str(), match->face.family.c_str(),
                                                  match->face.path.c_str()));
        }
    }
    return std::move(match->face);
}

FallbackFaces::FallbackFaces(FcConfig* config, const FontDesc& desc) : desc_(desc) {
    std::lock_guard lock(FontLibraryMutex());
    if (!InitFontconfig()) return;
    const PatternPtr query = QueryPattern(config, desc);
    FcResult result = FcResultNoMatch;
    // With trimming on, fonts that add no code points to the ones ranked before them are dropped.
    // The result may be null, and FaceFor and the destructor check for that.
    fonts_ = FcFontSort(config, query.get(), FcTrue, nullptr, &result);
}

FallbackFaces::~FallbackFaces() {
    if (fonts_ == nullptr) return;
    std::lock_guard lock(FontLibraryMutex());
    // The set is destroyed under the library lock, like every other fontconfig call.
    FcFontSetDestroy(fonts_);
}

std::optional<FaceFile> FallbackFaces::FaceFor(char32_t c) const {
    if (fonts_ == nullptr) return std::nullopt;
    std::lock_guard lock(FontLibraryMutex());
    // The fonts are in ranked order, so the best-ranked font covering the character wins.
    for (int i = 0; i < fonts_->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts_->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        if (!FcCharSetHasChar(charset, c)) continue;
        // The original description goes along, so bold and italic synthesis is decided for each
        // fallback face separately.
        if (std::optional<FaceFile> face = FaceFromPattern(fonts_->fonts[i], desc_)) return face;
    }
    return std::nullopt;
}

}  // namespace text
