/*
 * Holds three process-wide singletons, each made on first use as a function-local static: the
 * recursive lock around FreeType and fontconfig, the FreeType library, and the result of starting
 * fontconfig. C++ runs each initialiser once even when threads race, so a failure is logged once
 * and its result is kept for the life of the process.
 */
#include "platform/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include "platform/sys/Log.h"

namespace text {

std::recursive_mutex& FontLibraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

FT_Library FreeTypeLibrary() {
    // On failure null is cached and never retried, so later fonts draw nothing without logging
    // again.
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        if (const FT_Error error = FT_Init_FreeType(&made); error != 0) {
            platform::LogError(platform::Format("FT_Init_FreeType failed (error %d): no text can be drawn", error));
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

bool InitFontconfig() {
    // A failed FcInit is likewise remembered, so each caller after the first gets false without
    // another log.
    static const bool ready = [] {
        if (FcInit()) return true;
        platform::LogError("FcInit failed: fontconfig could not load its configuration, so no font can be found");
        return false;
    }();
    return ready;
}

}  // namespace text
