#pragma once
// Model textures, shared by every model through one process-wide cache of TextureRef records
// keyed by the texture's full file name. The key is compared exactly, letter case included,
// so one file named in two spellings is two records (the file itself is found without
// regard to case). A model takes a reference for each texture it names and gives it back
// when it is released; a texture stays loaded when its last user goes, until the device is
// destroyed or the cache is cleared. Records live until ClearTextureCache; the pointers models
// keep must not be used after it (giving them back is harmless).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Resources.h"

namespace gfx {
class Device;
}

namespace render {

// TextureRef::flags: the texture has more than one mip level (the material setup then
// filters between levels).
inline constexpr uint32_t kTextureHasMips = 1u << 2;

struct TextureRef {
    uint32_t flags = 0;
    std::unique_ptr<gfx::Texture> texture;  // empty when not created, or released
    std::string path;                       // the full file name, the cache's key
    int32_t users = 0;                      // live models that use the reference
};

// The full file name of a name inside the data folder: g_DataDir followed by `dataName`
// (Windows style, backslashes allowed), as models name their textures.
std::string DataFileName(std::string_view dataName);

// The first cached reference whose path equals `path`, or null.
TextureRef* FindTexture(std::string_view path);

// Stores `path` in the reference and loads its texture (format and mip chain from the file,
// levels down to 1x1 made when the file has one). No file of that name: false, silently.
// A file that cannot be decoded: the message " Failed to Create Texture " is shown, the
// reason logged with the file's name, and false returned.
bool CreateTexture(TextureRef& reference, std::string path, gfx::Device& device);

// Releases the device texture; the reference stays, with no texture.
void ReleaseTexture(TextureRef& reference);

// What a model does for each texture it names: the cached reference of `path` (made, and
// cached whether or not its texture could be made, when there is none), with one more user
// when it has a texture or a new attempt to make it succeeds. Never null.
TextureRef* TakeTexture(const std::string& path, gfx::Device& device);
// A model giving its reference back: one user fewer, never below 0. Null, and a reference
// the cache was cleared of, are ignored.
void GiveBackTexture(TextureRef* reference);

// Device loss: every cached texture is released; once a device exists again, the textures of
// references with users are made again (a failure is logged and the layer draws without it).
void OnTextureCacheDeviceDestroyed();
void OnTextureCacheDeviceCreated(gfx::Device& device);

// Releases and deletes every reference (program end, end of a game). No model may still
// hold one.
void ClearTextureCache();

// The cached references in creation order.
const std::vector<std::unique_ptr<TextureRef>>& CachedTextures();

}  // namespace render
