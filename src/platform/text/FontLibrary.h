#pragma once
// The process-wide FreeType library and the lock around what FreeType and fontconfig do not
// let threads do at once: opening and closing faces, and changing or searching the font
// configuration while a registered file is being added or taken away.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace text {

// Held while opening or closing a face, and around every fontconfig call.
std::recursive_mutex& FontLibraryMutex();
// Made on first use and kept until the process ends: fonts held by game-wide objects may be
// closed during exit, after every other static is gone. Null when FreeType cannot start
// (logged once).
FT_Library FreeTypeLibrary();
// Starts fontconfig once; false (logged once) when it cannot read its configuration.
bool InitFontconfig();

}  // namespace text
