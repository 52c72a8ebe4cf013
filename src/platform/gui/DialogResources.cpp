/*
 * Keeps each numbered texture's source (a file path or a picture's bytes) and each numbered font's
 * description, and makes the matching device objects from them whenever a usable device is
 * present. Attach makes what is missing on a device, Lose releases the textures and tells the
 * fonts, Reset makes them again, and Detach releases everything and forgets the device. Entries
 * set while there is no usable device are only stored; the next Attach or Reset makes them.
 */
#include "platform/gui/DialogResources.h"

#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "platform/sys/Log.h"

namespace gui {

DialogResources::DialogResources() = default;

DialogResources::~DialogResources() = default;

void DialogResources::Attach(gfx::Device& device) {
    // A different device first releases everything made on the old one; attaching the same device
    // again keeps existing objects and only fills the gaps.
    if (device_ != &device) Detach();
    device_ = &device;
    lost_ = false;
    for (auto& [index, entry] : fonts_) {
        if (!entry.font) entry.font = std::make_unique<text::Font>(device, entry.desc);
    }
    MakeMissingTextures();
}

void DialogResources::Lose() {
    // Textures are dropped outright, while fonts keep their objects and only release their device
    // parts.
    for (auto& [index, entry] : textures_) entry.texture.reset();
    for (auto& [index, entry] : fonts_) {
        if (entry.font) entry.font->OnLostDevice();
    }
    lost_ = true;
}

bool DialogResources::Reset() {
    if (device_ == nullptr) return false;
    lost_ = false;
    bool ok = true;
    for (auto& [index, entry] : fonts_) {
        // The call comes before `&& ok` so every font is reset even after an earlier one failed.
        if (entry.font) ok = entry.font->OnResetDevice() && ok;
    }
    return MakeMissingTextures() && ok;
}

void DialogResources::Detach() {
    for (auto& [index, entry] : textures_) entry.texture.reset();
    for (auto& [index, entry] : fonts_) entry.font.reset();
    device_ = nullptr;
    lost_ = false;
}

bool DialogResources::MakeTexture(int index, TextureEntry& entry) {
    entry.texture.reset();
    // With no usable device this is not a failure: the entry stays without a texture until
    // MakeMissingTextures runs.
    if (!Usable()) return true;
    const image::DecodeOptions options{.keepCompressed = true};
    const image::DecodeResult picture =
        entry.file.empty() ? image::Decode(entry.bytes, entry.name, options) : image::DecodeFile(entry.file, options);
    if (!picture) {
        platform::LogWarning(platform::Format("gui: dialog texture %d not loaded: %s", index, picture.error.c_str()));
        return false;
    }
    entry.texture = device_->CreateTextureFromImage(*picture.value);
    return entry.texture != nullptr;
}

bool DialogResources::MakeMissingTextures() {
    bool ok = true;
    for (auto& [index, entry] : textures_) {
        // Retries entries that failed before as well as those that Lose released.
        if (!entry.texture) ok = MakeTexture(index, entry) && ok;
    }
    return ok;
}

bool DialogResources::SetTextureFile(int index, const std::filesystem::path& file) {
    TextureEntry& entry = textures_[index];
    // The whole entry is replaced, dropping any old texture and bytes; the path's string becomes
    // the name used in log messages.
    entry = TextureEntry{file.string(), file, {}, nullptr};
    return MakeTexture(index, entry);
}

bool DialogResources::SetTextureMemory(int index, platform::Bytes bytes, const std::string& name) {
    TextureEntry& entry = textures_[index];
    entry = TextureEntry{name, {}, std::move(bytes), nullptr};
    return MakeTexture(index, entry);
}

void DialogResources::RemoveTexture(int index) { textures_.erase(index); }

gfx::Texture* DialogResources::Texture(int index) const {
    const auto found = textures_.find(index);
    return found != textures_.end() && Usable() ? found->second.texture.get() : nullptr;
}

void DialogResources::SetFont(int index, const text::FontDesc& desc) {
    FontEntry& entry = fonts_[index];
    entry.desc = desc;
    entry.font.reset();
    // Without a device only the description is kept, and Attach makes the font later. On a lost
    // device the new font is told at once, so it matches the others until Reset.
    if (device_ != nullptr) {
        entry.font = std::make_unique<text::Font>(*device_, desc);
        if (lost_) entry.font->OnLostDevice();
    }
}

text::Font* DialogResources::Font(int index) const {
    const auto found = fonts_.find(index);
    return found != fonts_.end() ? found->second.font.get() : nullptr;
}

const text::FontDesc* DialogResources::FontDesc(int index) const {
    const auto found = fonts_.find(index);
    return found != fonts_.end() ? &found->second.desc : nullptr;
}

}  // namespace gui
