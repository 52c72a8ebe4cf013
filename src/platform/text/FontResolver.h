#pragma once
// Finding installed faces through fontconfig. fontconfig always answers with some font; the
// answer is taken as the family asked for when that family, or one the configuration binds
// to it as a stand-in ("Arial" to Liberation Sans), is what came back. Anything else is an
// approximation, which ResolveFace logs once per family name.
#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>

#include "platform/text/Font.h"

namespace text {

struct FaceMatch {
    FaceFile face;
    bool exact = false;  // the family asked for, or a stand-in the configuration names for it
};

// The best face of `config` (null: the current configuration) for the description; nullopt
// when the configuration has no font at all. Nothing is logged.
std::optional<FaceMatch> MatchFace(FcConfig* config, const FontDesc& desc);

// MatchFace on the current configuration, logging an approximated family once per name and
// a failure every time.
std::optional<FaceFile> ResolveFace(const FontDesc& desc);

// The fonts fontconfig would fall back on for the description, best first, asked for the
// face that draws a character the font's own face lacks.
class FallbackFaces {
public:
    FallbackFaces(FcConfig* config, const FontDesc& desc);
    ~FallbackFaces();
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;

    // The first font that covers `c`; nullopt when none does.
    std::optional<FaceFile> FaceFor(char32_t c) const;

private:
    FontDesc desc_;
    FcFontSet* fonts_ = nullptr;
};

}  // namespace text
