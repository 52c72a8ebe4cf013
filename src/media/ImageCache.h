#pragma once
// The image cache: every picture a 2D animation shows, once per distinct name, in the order
// they were first needed. Frames refer to pictures by their index here. The first
// kPermanentImages entries (the pictures of the sets loaded first at start-up) survive every
// trim; the rest go when a new act loads or play returns to the menus.
//
// Pictures come from an image file, or from a stretch of bytes inside an embedded-image
// animation file; either way the entry remembers where, so that its texture can be made
// again after the device is re-created. A ".tga" picture that does not exist is looked for
// as ".dds" under the same name.
//
// Changes to the cache take the device lock (g_RenderMutex), since the loading screen's
// thread draws from it while the main thread loads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/DeviceMutex.h"
#include "platform/gfx/Resources.h"

struct ImageEntry {
    // Names longer than this are compared on their first kKeyLength characters only.
    static constexpr size_t kKeyLength = 259;

    std::string source;  // the picture file, or the animation file that holds the picture
    std::string key;  // the name frames use, compared without regard to case
    std::unique_ptr<gfx::Texture> texture;  // null while there is no device, or when it refused
    int width = 0;
    int height = 0;
    // Pictures inside an animation file: where their bytes lie in `source` (size 0: the whole
    // file is the picture).
    uint64_t offset = 0;
    uint64_t size = 0;
};

inline constexpr size_t kPermanentImages = 27;

extern std::vector<ImageEntry> g_ImageCache;

// Names in both caches (pictures and animation sets) compare without regard to case, on their
// first ImageEntry::kKeyLength characters.
bool CacheKeysMatch(std::string_view a, std::string_view b);
// g_RenderMutex when there is a device: the caches and their device objects change under it.
std::unique_lock<gfx::DeviceMutex> LockCaches();

// The index of the entry with this key (first kKeyLength characters, any letter case).
std::optional<int> FindImage(std::string_view key);
// The texture of an entry; null for an index outside the cache or an entry without texture.
gfx::Texture* ImageTexture(int index);

// The picture file `name` in `folder`, with the ".tga" to ".dds" fallback; nullopt when
// neither exists (or the name would leave the folder).
std::optional<std::filesystem::path> FindPictureFile(const std::filesystem::path& folder, std::string_view name);

// Appends a picture read from a file under `key` and returns its index. The texture is made
// on g_pDevice when there is one (full mip chain, managed). A file that cannot be read or
// decoded adds nothing: the error names the file and what is wrong.
struct ImageAddResult {
    std::optional<int> index;
    std::string error;
};
ImageAddResult AddImageFromFile(std::string_view key, const std::filesystem::path& file);
// The same for a picture held inside `source` at `offset` (the `bytes` are that stretch).
ImageAddResult AddImageFromMemory(std::string_view key, const std::filesystem::path& source, uint64_t offset,
                                  std::span<const uint8_t> bytes);

// Drops every entry after the first `keep` (their textures are released).
void TrimImageCache(size_t keep);
// Drops every entry (shutdown).
void ReleaseImageCache();

// Device re-creation: the textures are released when the device goes and made again from
// their sources when it is back. A source that is gone by then leaves its entry without
// texture (logged).
void ReleaseImageTextures();
void RecreateImageTextures();
