// The animation-set cache and loading an animation file's pictures and quads.
#include <algorithm>
#include <mutex>

#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/ImageCache.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

// Keeps every loaded animation set in g_AnimationSets, loads each one on its first request by
// name, and returns the cached set after that. A load reads the file with ReadAnimationFile and
// brings its pictures into the image cache, either from files beside the animation file or from
// bytes stored inside it. It then gives each frame its picture index, places each frame's quad,
// and starts every animation when the name contains a fragment from the auto-start list. Problems
// are gathered in an AnimationLoadReport, which is logged and passed to ShowMessage. On device
// loss, quads are released before textures; on device creation, textures are recreated before
// quads are rebuilt.
std::vector<std::unique_ptr<AnimationSet>> g_AnimationSets;

namespace {

// The game data's name for "no pictures here".
constexpr std::string_view kNoAnimation = "Click Here";
// Missing pictures named in one message; the rest are counted.
constexpr size_t kMissingPicturesNamed = 5;

// Backslashes become forward slashes, so names from game data and fragments from the auto-start
// list compare alike whichever separator they use.
std::string WithSlashes(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// The parsed auto-start list together with the data folder it was read for; once g_DataDir
// changes, the list is stale.
struct AutoStartList {
    bool loaded = false;
    std::filesystem::path dataDir;
    std::vector<std::string> fragments;
};

AutoStartList& AutoStart() {
    static AutoStartList list;
    return list;
}

// Reads the list at most once per data folder and reads it again whenever g_DataDir differs from
// the folder it was loaded for. The list is marked loaded before the file is read, so a missing or
// unreadable file gives an empty list without a retry on every call.
const std::vector<std::string>& AutoStartFragments() {
    AutoStartList& list = AutoStart();
    if (list.loaded && list.dataDir == g_DataDir) return list.fragments;
    list = {true, g_DataDir, {}};
    const std::optional<std::filesystem::path> path = DataPath(kAutoStartListFile);
    std::error_code error;
    // A missing list file is not an error: it only means that no animation starts by itself.
    if (!path || !std::filesystem::is_regular_file(*path, error)) return list.fragments;
    if (const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(*path)) {
        list.fragments = ParseAutoStartList(*bytes);
    } else {
        platform::LogWarning("Animation2D: " + path->string() + " cannot be read");
    }
    return list.fragments;
}

// True when any fragment occurs anywhere in the slash-normalised name as a case-sensitive
// substring; for example, the fragment "intro/" matches "2D/intro/title.ani".
bool StartsAtOnce(std::string_view name) {
    const std::string text = WithSlashes(name);
    const std::vector<std::string>& fragments = AutoStartFragments();
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const std::string& fragment) { return text.find(fragment) != std::string::npos; });
}

// Matches an entry that is either the bare picture name or the name followed by " (problem)", so a
// picture counts as already listed whether or not a problem was attached to it.
bool Mentioned(const AnimationLoadReport& report, const std::string& picture) {
    return std::any_of(report.missingPictures.begin(), report.missingPictures.end(), [&](const std::string& text) {
        return text == picture || text.starts_with(picture + " (");
    });
}

// A picture that could not be loaded, once, with what was wrong when that is known.
void AddMissing(AnimationLoadReport& report, const std::string& picture, const std::string& problem = {}) {
    if (!Mentioned(report, picture)) report.missingPictures.push_back(problem.empty() ? picture : picture + " (" + problem + ")");
}

// File-reference layout: each frame's picture file from the animation file's folder.
void LoadReferencedPictures(const std::vector<Animation2D>& animations, const std::filesystem::path& folder,
                            AnimationLoadReport& report) {
    for (const Animation2D& animation : animations) {
        for (const AnimFrame& frame : animation.frames) {
            // Skips terminator frames, frames without a picture and pictures already in the image
            // cache; a cached picture is not loaded again even if the file on disk differs.
            if (frame.valid == 0 || frame.image.empty() || FindImage(frame.image)) continue;
            const std::optional<std::filesystem::path> file = FindPictureFile(folder, frame.image);
            if (!file) continue;  // reported below with every other frame whose picture is missing
            const ImageAddResult added = AddImageFromFile(frame.image, *file);
            // A file that was found but fails to load is reported with the image cache's error
            // text.
            if (!added.index) AddMissing(report, frame.image, added.error);
        }
    }
}

// Embedded-image layout: the pictures stored in the file, unless a picture of the same name
// is cached already.
void LoadEmbeddedPictures(const std::vector<EmbeddedImage>& images, const std::filesystem::path& file,
                          AnimationLoadReport& report) {
    for (const EmbeddedImage& picture : images) {
        // A picture with an empty key could not be looked up by any frame, so it is not loaded.
        if (picture.key.empty() || FindImage(picture.key)) continue;
        const ImageAddResult added = AddImageFromMemory(picture.key, file, picture.offset, picture.data);
        if (!added.index) AddMissing(report, picture.key, added.error);
    }
}

// Must run after the pictures are loaded. Each valid frame gets its image-cache index, or -1 when
// its picture is unnamed or absent, and every valid frame is placed with the set's view even
// without a picture. Pictures that FindPictureFile did not find are reported here.
void PlaceFrames(AnimationSet& set, AnimationLoadReport& report) {
    for (Animation2D& animation : set.animations) {
        for (AnimFrame& frame : animation.frames) {
            if (frame.valid == 0) continue;
            const std::optional<int> index = frame.image.empty() ? std::nullopt : FindImage(frame.image);
            // Overwrites the index that the tool wrote into the file, which ReadFrame kept.
            frame.imageIndex = index.value_or(-1);
            if (!index && !frame.image.empty()) AddMissing(report, frame.image);
            PlaceFrame(frame, set.view);
        }
    }
}

// A linear search that treats as equal whatever CacheKeysMatch treats as equal; the cache lock is
// not held here.
AnimationSet* FindCachedSet(std::string_view name) {
    for (const auto& set : g_AnimationSets) {
        if (CacheKeysMatch(set->name, name)) return set.get();
    }
    return nullptr;
}

// Returns null for an empty name and for the "no pictures" name. Otherwise it returns the cached
// set, or a new set that is cached even when its file is missing or damaged, so a failed load is
// reported once and not retried. The view only matters on the first load: a cached set keeps the
// view it was loaded with.
AnimationSet* LoadIntoCache(std::string_view name, std::optional<AnimationView> view) {
    if (name.empty() || name == kNoAnimation) return nullptr;
    if (AnimationSet* cached = FindCachedSet(name)) return cached;
    auto set = std::make_unique<AnimationSet>();
    set->name = std::string(name);
    set->view = std::move(view);
    const std::string dataName = "2DOBJ\\" + std::string(name);
    AnimationLoadReport report;
    // When DataPath finds nothing, the report keeps its default values and the set stays empty.
    if (const std::optional<std::filesystem::path> path = DataPath(dataName)) {
        report = LoadAnimationFile(*set, *path);
    }
    if (!report.ok()) platform::ShowMessage(report.Describe(dataName));
    // Only the append holds the cache lock; the file is read and its pictures loaded before the
    // lock is taken.
    auto lock = LockCaches();
    g_AnimationSets.push_back(std::move(set));
    return g_AnimationSets.back().get();
}

// Empties the cache and forgets the auto-start list, so both are read again after a reset.
void ResetAnimationCache() {
    ReleaseAllAnimationSets();
    AutoStart() = {};
}

// A namespace-scope object whose construction hands ResetAnimationCache to ResetRegistration.
const ResetRegistration kAnimationCacheReset(ResetAnimationCache);

}  // namespace

// Builds a single line: the file name, then either "it cannot be opened" or the parse error and
// the missing pictures joined by "; ". At most kMissingPicturesNamed pictures are named; with 7
// missing, five are listed and followed by " and 2 more".
std::string AnimationLoadReport::Describe(const std::filesystem::path& file) const {
    if (ok()) return {};
    std::string text = "2D animation file " + file.string() + ": ";
    if (!opened) return text + "it cannot be opened";
    std::vector<std::string> problems;
    if (!error.empty()) problems.push_back(error);
    if (!missingPictures.empty()) {
        std::string list;
        const size_t named = std::min(missingPictures.size(), kMissingPicturesNamed);
        for (size_t i = 0; i < named; ++i) list += (i == 0 ? "" : ", ") + missingPictures[i];
        if (missingPictures.size() > named) list += platform::Format(" and %zu more", missingPictures.size() - named);
        problems.push_back("pictures not found: " + list);
    }
    for (size_t i = 0; i < problems.size(); ++i) text += (i == 0 ? "" : "; ") + problems[i];
    return text;
}

// Reloads the set in place: the old quads are released and the animations cleared first, so a set
// whose file cannot be read ends up empty. Pictures are loaded before the animations move into the
// set because PlaceFrames needs their cache indices. Whatever the parser read before an error is
// kept and placed.
AnimationLoadReport LoadAnimationFile(AnimationSet& set, const std::filesystem::path& file) {
    AnimationLoadReport report;
    for (Animation2D& animation : set.animations) ReleaseQuads(animation);
    set.animations.clear();
    const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(file);
    if (!bytes) {
        // The report returned here still has opened false, which Describe words as the file not
        // opening.
        platform::LogWarning(report.Describe(file));
        return report;
    }
    report.opened = true;
    AnimationFileResult parsed = ReadAnimationFile(*bytes);
    report.error = parsed.error;
    if (parsed.contents.layout == AnimationFileLayout::FileReference) {
        // Picture files are looked for in the folder that holds the animation file.
        LoadReferencedPictures(parsed.contents.animations, file.parent_path(), report);
    } else {
        LoadEmbeddedPictures(parsed.contents.images, file, report);
    }
    set.animations = std::move(parsed.contents.animations);
    PlaceFrames(set, report);
    // The auto-start check uses the set's cache name, or the file path when the set has no name.
    if (StartsAtOnce(set.name.empty() ? file.generic_string() : set.name)) StartAllAnimations(set);
    if (!report.ok()) platform::LogWarning(report.Describe(file));
    return report;
}

// Sets fetched here get no view; the first caller for a name decides whether the set gets one.
AnimationSet* GetAnimationSet(std::string_view name) { return LoadIntoCache(name, std::nullopt); }

AnimationSet* GetAnimationSetInView(std::string_view name, const render::Camera3D& camera) {
    return LoadIntoCache(name, MakeAnimationView(camera));
}

// permanent is set even on a set that was already cached, so TrimCaches keeps it from then on.
AnimationSet* GetPermanentAnimationSet(std::string_view name) {
    AnimationSet* set = GetAnimationSet(name);
    if (set) set->permanent = true;
    return set;
}

// Keeps, in their order, the first kPermanentAnimationSets sets and any set marked permanent. It
// then trims the image cache to one past the highest image index any kept frame uses, but never
// below kPermanentImages. For example, if kept frames use indices 3 and 12 and the floor is 10,
// the count kept is 13.
void TrimCaches() {
    auto lock = LockCaches();
    std::vector<std::unique_ptr<AnimationSet>> kept;
    for (size_t i = 0; i < g_AnimationSets.size(); ++i) {
        if (i < kPermanentAnimationSets || g_AnimationSets[i]->permanent) kept.push_back(std::move(g_AnimationSets[i]));
    }
    g_AnimationSets = std::move(kept);
    size_t keepImages = kPermanentImages;
    for (const auto& set : g_AnimationSets) {
        for (const Animation2D& animation : set->animations) {
            for (const AnimFrame& frame : animation.frames) {
                // An imageIndex of -1 marks a frame without a picture and is not counted.
                if (frame.imageIndex >= 0) keepImages = std::max(keepImages, static_cast<size_t>(frame.imageIndex) + 1);
            }
        }
    }
    TrimImageCache(keepImages);
}

void ReleaseAllAnimationSets() {
    auto lock = LockCaches();
    g_AnimationSets.clear();
}

// The sets themselves stay, so OnAnimationDeviceCreated can rebuild their quads; no cache lock is
// taken here.
void OnAnimationDeviceDestroyed() {
    for (const auto& set : g_AnimationSets) {
        for (Animation2D& animation : set->animations) ReleaseQuads(animation);
    }
    ReleaseImageTextures();
}

void OnAnimationDeviceCreated() {
    RecreateImageTextures();
    for (const auto& set : g_AnimationSets) {
        for (Animation2D& animation : set->animations) RebuildQuads(animation);
    }
}

// Each UTF-16 line, trimmed of spaces, is one fragment. Blank lines and lines starting with # are
// skipped, and backslashes become slashes so that fragments match names written either way.
std::vector<std::string> ParseAutoStartList(std::span<const uint8_t> bytes) {
    std::vector<std::string> fragments;
    platform::Utf16LineReader reader(bytes);
    for (std::string line; reader.Next(line);) {
        const std::string_view fragment = platform::TrimSpaces(line);
        if (fragment.empty() || fragment.starts_with('#')) continue;
        fragments.push_back(WithSlashes(fragment));
    }
    return fragments;
}
