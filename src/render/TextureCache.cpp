#include "render/TextureCache.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "app/state/GameState.h"
#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace render {

namespace fs = std::filesystem;

namespace {

// Never destroyed: a model that outlives the program's static objects may still give its
// references back.
std::vector<std::unique_ptr<TextureRef>>& Cache() {
    static auto* cache = new std::vector<std::unique_ptr<TextureRef>>();
    return *cache;
}

bool IsCached(const TextureRef* reference) {
    const auto& cache = Cache();
    return std::any_of(cache.begin(), cache.end(), [reference](const auto& cached) { return cached.get() == reference; });
}

std::string DataFolderPrefix() {
    std::string prefix = g_DataDir.string();
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    return prefix;
}

// The file a full name stands for. Names inside the data folder are matched without regard
// to case and may not climb out of it; any other name is taken as written.
std::optional<fs::path> FileOfName(const std::string& fullName) {
    const std::string prefix = DataFolderPrefix();
    std::optional<fs::path> path;
    if (!prefix.empty() && fullName.starts_with(prefix)) {
        path = platform::ResolvePath(g_DataDir, std::string_view(fullName).substr(prefix.size()));
    } else {
        std::string slashed = fullName;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        path = fs::path(slashed);
    }
    std::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return std::nullopt;
    return path;
}

const ResetRegistration kTextureCacheReset(ClearTextureCache);

}  // namespace

std::string DataFileName(std::string_view dataName) { return DataFolderPrefix() + std::string(dataName); }

TextureRef* FindTexture(std::string_view path) {
    for (const auto& reference : Cache()) {
        if (reference->path == path) return reference.get();
    }
    return nullptr;
}

bool CreateTexture(TextureRef& reference, std::string path, gfx::Device& device) {
    reference.path = std::move(path);
    const std::optional<fs::path> file = FileOfName(reference.path);
    if (!file) return false;
    // Decoding takes the longest and needs no device, so the lock is held for the upload only.
    const image::DecodeResult decoded = image::DecodeFile(*file, {.keepCompressed = true});
    std::unique_ptr<gfx::Texture> texture;
    if (decoded) {
        std::lock_guard lock(device.Mutex());
        texture = device.CreateTextureFromImage(*decoded.value);
    }
    if (!texture) {
        platform::LogWarning("cannot make a texture of " + file->string() + ": " +
                             (decoded ? std::string("the device refused it") : decoded.error));
        platform::ShowMessage(" Failed to Create Texture ");
        return false;
    }
    reference.texture = std::move(texture);
    if (reference.texture->LevelCount() > 1) {
        reference.flags |= kTextureHasMips;
    } else {
        reference.flags &= ~kTextureHasMips;
    }
    return true;
}

void ReleaseTexture(TextureRef& reference) { reference.texture.reset(); }

TextureRef* TakeTexture(const std::string& path, gfx::Device& device) {
    TextureRef* reference = FindTexture(path);
    if (!reference) {
        auto created = std::make_unique<TextureRef>();
        CreateTexture(*created, path, device);
        reference = Cache().emplace_back(std::move(created)).get();
    } else if (!reference->texture) {
        CreateTexture(*reference, path, device);
    }
    if (reference->texture) ++reference->users;
    return reference;
}

void GiveBackTexture(TextureRef* reference) {
    // A reference the cache no longer holds was deleted with it: there is nothing to give back.
    if (reference && IsCached(reference) && reference->users > 0) --reference->users;
}

void OnTextureCacheDeviceDestroyed() {
    for (const auto& reference : Cache()) {
        platform::LogDebug("device destroyed,texture release ");
        ReleaseTexture(*reference);
    }
}

void OnTextureCacheDeviceCreated(gfx::Device& device) {
    for (const auto& reference : Cache()) {
        if (reference->users < 1) continue;
        if (!CreateTexture(*reference, reference->path, device)) platform::LogDebug("texture recreate failed \n");
    }
}

void ClearTextureCache() { Cache().clear(); }

const std::vector<std::unique_ptr<TextureRef>>& CachedTextures() { return Cache(); }

}  // namespace render
