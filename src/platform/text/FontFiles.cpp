// Font files the game registers while it runs. fontconfig can add an application font but
// not take a single one away again, so unregistering clears the application fonts and adds
// back the files still registered.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/sys/Log.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"

namespace text {
namespace {

// `references` counts how often the path was registered; `faces` is returned again to repeat
// registrations.
struct Registration {
    int references = 0;
    int faces = 0;
};

// A function-local static, so it is built on first use and only accessed under FontLibraryMutex.
std::map<std::filesystem::path, Registration>& Registered() {
    static std::map<std::filesystem::path, Registration> registered;
    return registered;
}

const FcChar8* AsFcPath(const std::filesystem::path& path) {
    // The cast needs a path whose native string is made of char, as on POSIX.
    return reinterpret_cast<const FcChar8*>(path.c_str());
}

// The number of faces in the file and the family of the first; 0 faces when FreeType cannot
// read it as a font.
std::pair<int, std::string> QueryFontFile(const std::filesystem::path& path) {
    int faces = 0;
    // This reads face 0 of the file and stores the file's face count in `faces`.
    FcPattern* pattern = FcFreeTypeQuery(AsFcPath(path), 0, nullptr, &faces);
    if (pattern == nullptr) return {0, {}};
    std::string family;
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(pattern);
    // A readable file counts as holding at least one face, even when the reported count is 0.
    return {std::max(faces, 1), family};
}

}  // namespace

int RegisterFontFile(const std::filesystem::path& path) {
    std::lock_guard lock(FontLibraryMutex());
    std::error_code error;
    // Absolute, normalised paths make "fonts/../fonts/a.ttf" and "fonts/a.ttf" one registration.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (auto known = Registered().find(absolute); known != Registered().end()) {
        // A repeat registration only counts up; fontconfig already has the file.
        ++known->second.references;
        return known->second.faces;
    }
    if (!std::filesystem::is_regular_file(absolute, error)) {
        platform::LogError(platform::Format("font file %s cannot be registered: no such file", path.c_str()));
        return 0;
    }
    // fontconfig must be up before its configuration can take the file.
    if (!InitFontconfig()) return 0;
    const auto [faces, family] = QueryFontFile(absolute);
    if (faces == 0) {
        platform::LogError(platform::Format("font file %s cannot be registered: it is not a font", path.c_str()));
        return 0;
    }
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), AsFcPath(absolute))) {
        platform::LogError(platform::Format("FcConfigAppFontAddFile(%s) failed", absolute.c_str()));
        return 0;
    }
    // The file is recorded only after fontconfig accepted it, so a failed registration needs no
    // unregistering.
    Registered()[absolute] = Registration{1, faces};
    platform::LogInfo(platform::Format("font file %s registered: family \"%s\"", path.c_str(), family.c_str()));
    return faces;
}

bool UnregisterFontFile(const std::filesystem::path& path) {
    std::lock_guard lock(FontLibraryMutex());
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    const auto known = Registered().find(absolute);
    if (known == Registered().end()) {
        platform::LogWarning(platform::Format("font file %s was not registered", path.c_str()));
        return false;
    }
    // A file registered more than once stays until its last unregistration.
    if (--known->second.references > 0) return true;
    Registered().erase(known);
    FcConfig* config = FcConfigGetCurrent();
    // Clearing removes every application font, so all files still registered are added back. A
    // file that fails to come back is logged and stays in the map.
    FcConfigAppFontClear(config);
    for (const auto& [file, registration] : Registered()) {
        if (!FcConfigAppFontAddFile(config, AsFcPath(file)))
            platform::LogError(platform::Format("FcConfigAppFontAddFile(%s) failed", file.c_str()));
    }
    return true;
}

std::vector<std::filesystem::path> RegisteredFontFiles() {
    std::lock_guard lock(FontLibraryMutex());
    std::vector<std::filesystem::path> files;
    // The map's keys are unique and sorted, so each file appears once, in path order.
    for (const auto& [file, registration] : Registered()) files.push_back(file);
    return files;
}

}  // namespace text
