/*
 * Keeps g_ImageCache, a vector of picture entries, together with their device textures. The Add
 * functions decode the bytes and make a managed full-mip texture when g_pDevice exists. They then
 * append the entry under LockCaches and return its index, which frames keep. FindImage scans
 * linearly with CacheKeysMatch. The trim functions erase entries from the tail.
 * ReleaseImageTextures drops only the textures; RecreateImageTextures reads each entry's source
 * again (the whole file, or its offset/size stretch) and rebuilds the textures that are missing.
 */
#include "media/ImageCache.h"

#include <mutex>
#include <system_error>

#include "app/state/GameState.h"
#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

std::vector<ImageEntry> g_ImageCache;

namespace {

// Every ".tga" in the name, in any letter case, made ".dds".
std::string TgaToDds(std::string_view name) {
    std::string result(name);
    const std::string lower = platform::AsciiLower(name);
    // The search runs on the lowered copy and the replacement is made in `result`. ".dds" has the
    // same length as ".tga", so positions stay aligned; for example "a.TGA" becomes "a.dds".
    for (size_t at = lower.find(".tga"); at != std::string::npos; at = lower.find(".tga", at + 4)) {
        result.replace(at, 4, ".dds");
    }
    return result;
}

bool IsRegularFile(const std::filesystem::path& path) {
    // With the error_code overload, a missing or inaccessible path gives false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::unique_ptr<gfx::Texture> MakeTexture(const image::Image& picture) {
    // With no device, the entry is kept without a texture, and RecreateImageTextures can make it
    // later.
    if (g_pDevice == nullptr) return nullptr;
    std::lock_guard lock(g_pDevice->Mutex());
    return g_pDevice->CreateTextureFromImage(picture, {.fullMipChain = true, .usage = gfx::TextureUsage::Managed});
}

ImageAddResult AddDecoded(std::string_view key, const std::string& source, uint64_t offset, uint64_t size,
                          std::span<const uint8_t> bytes, std::string_view label) {
    const image::DecodeResult picture = image::Decode(bytes, label, {.keepCompressed = true});
    if (!picture) return {std::nullopt, picture.error};
    ImageEntry entry;
    entry.source = source;
    entry.key = std::string(key);
    entry.width = picture.value->width;
    entry.height = picture.value->height;
    entry.offset = offset;
    entry.size = size;
    entry.texture = MakeTexture(*picture.value);
    // The warning is logged only when a device exists and refused the texture.
    if (g_pDevice != nullptr && !entry.texture) {
        platform::LogWarning("ImageCache: the device made no texture for " + std::string(label));
    }
    // The index is computed while the lock is still held, so it names the entry just pushed.
    auto lock = LockCaches();
    g_ImageCache.push_back(std::move(entry));
    return {static_cast<int>(g_ImageCache.size() - 1), {}};
}

// The bytes an entry's picture is made from; nullopt when they cannot be read any more.
std::optional<platform::Bytes> SourceBytes(const ImageEntry& entry) {
    std::optional<platform::Bytes> bytes = platform::ReadFileBytes(entry.source);
    if (!bytes || entry.size == 0) return bytes;
    // Checks are ordered to avoid unsigned wrap. For example, a 1000-byte file with offset 900 and
    // size 200 fails, because 200 > 100.
    if (entry.offset > bytes->size() || entry.size > bytes->size() - entry.offset) return std::nullopt;
    const auto begin = bytes->begin() + static_cast<std::ptrdiff_t>(entry.offset);
    return platform::Bytes(begin, begin + static_cast<std::ptrdiff_t>(entry.size));
}

void ResetImageCache() { ReleaseImageCache(); }

const ResetRegistration kImageCacheReset(ResetImageCache);

}  // namespace

bool CacheKeysMatch(std::string_view a, std::string_view b) {
    // Byte by byte: while the bytes agree, code points start at the same places in both.
    // Loading a scene compares every frame's name with the cache, so nothing is allocated.
    auto startsCodepoint = [](std::string_view text, size_t at) {
        // A byte of the form 10xxxxxx continues a UTF-8 sequence; every other byte starts a code
        // point. Past the end, nothing starts.
        return at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80;
    };
    size_t codepoints = 0;
    for (size_t at = 0;; ++at) {
        // The counter rises at each position where either string starts a code point. Reaching
        // kKeyLength means the first 259 code points matched. Example: "ab" against "abc" reaches
        // the end of "ab" at position 2 and returns false, since the lengths differ.
        if ((startsCodepoint(a, at) || startsCodepoint(b, at)) && codepoints++ == ImageEntry::kKeyLength) return true;
        if (at >= a.size() || at >= b.size()) return a.size() == b.size();
        if (platform::AsciiLower(a[at]) != platform::AsciiLower(b[at])) return false;
    }
}

std::unique_lock<gfx::DeviceMutex> LockCaches() {
    // With no device, the lock is empty and owns nothing, so cache changes take no lock.
    return g_pDevice != nullptr ? std::unique_lock(g_pDevice->Mutex()) : std::unique_lock<gfx::DeviceMutex>();
}

std::optional<int> FindImage(std::string_view key) {
    // Takes no lock itself. The first matching entry wins.
    for (size_t i = 0; i < g_ImageCache.size(); ++i) {
        if (CacheKeysMatch(g_ImageCache[i].key, key)) return static_cast<int>(i);
    }
    return std::nullopt;
}

gfx::Texture* ImageTexture(int index) {
    if (index < 0 || static_cast<size_t>(index) >= g_ImageCache.size()) return nullptr;
    return g_ImageCache[static_cast<size_t>(index)].texture.get();
}

std::optional<std::filesystem::path> FindPictureFile(const std::filesystem::path& folder, std::string_view name) {
    if (const auto path = platform::ResolvePath(folder, name); path && IsRegularFile(*path)) return path;
    const std::string dds = TgaToDds(name);
    // Only names containing ".tga" get a second try.
    if (dds == name) return std::nullopt;
    if (const auto path = platform::ResolvePath(folder, dds); path && IsRegularFile(*path)) return path;
    return std::nullopt;
}

ImageAddResult AddImageFromFile(std::string_view key, const std::filesystem::path& file) {
    const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(file);
    if (!bytes) return {std::nullopt, file.string() + ": the picture cannot be read"};
    // Offset 0 with size 0 records the whole file as the picture, so recreation reads all of it
    // again.
    return AddDecoded(key, file.string(), 0, 0, *bytes, file.string());
}

ImageAddResult AddImageFromMemory(std::string_view key, const std::filesystem::path& source, uint64_t offset,
                                  std::span<const uint8_t> bytes) {
    const std::string label = source.string() + " (picture " + std::string(key) + ")";
    return AddDecoded(key, source.string(), offset, bytes.size(), bytes, label);
}

void TrimImageCache(size_t keep) {
    auto lock = LockCaches();
    // A `keep` at or above the size changes nothing. Erased entries release their textures with
    // them.
    if (g_ImageCache.size() > keep) g_ImageCache.erase(g_ImageCache.begin() + static_cast<std::ptrdiff_t>(keep),
                                                       g_ImageCache.end());
}

void ReleaseImageCache() { TrimImageCache(0); }

void ReleaseImageTextures() {
    auto lock = LockCaches();
    // The entries themselves stay, so the indices frames hold remain valid; only the textures go.
    for (ImageEntry& entry : g_ImageCache) entry.texture.reset();
}

void RecreateImageTextures() {
    for (ImageEntry& entry : g_ImageCache) {
        if (entry.texture) continue;
        const std::optional<platform::Bytes> bytes = SourceBytes(entry);
        const image::DecodeResult picture =
            bytes ? image::Decode(*bytes, entry.source, {.keepCompressed = true}) : image::DecodeResult{};
        if (!picture) {
            platform::LogWarning("ImageCache: the picture " + entry.key + " cannot be made again from " +
                                 entry.source + (picture.error.empty() ? "" : ": " + picture.error));
            continue;
        }
        std::unique_ptr<gfx::Texture> texture = MakeTexture(*picture.value);
        // Reading and decoding happen outside the lock; only the texture assignment is done under
        // it.
        auto lock = LockCaches();
        entry.texture = std::move(texture);
    }
}
