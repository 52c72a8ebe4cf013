#pragma once
// What a dialog draws with that lives on the device: its numbered textures (each made from a
// picture file or from a picture's bytes in memory) and its numbered fonts. The sources are
// kept, so the device objects can go when the device is lost or destroyed and come back from
// them when it is reset or created again.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/sys/Text.h"
#include "platform/text/Font.h"

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

namespace gui {

class DialogResources {
public:
    DialogResources();
    ~DialogResources();
    DialogResources(const DialogResources&) = delete;
    DialogResources& operator=(const DialogResources&) = delete;

    // ---- Device life ----
    // Makes every texture and font on the device (after releasing those of another device).
    void Attach(gfx::Device& device);
    // Textures and font pages go, the sources stay; nothing is made until Reset.
    void Lose();
    // Makes what Lose released. False when a picture could not be made again.
    bool Reset();
    // Everything device-bound goes and the device is forgotten.
    void Detach();
    gfx::Device* Device() const { return device_; }
    // A device is attached and not lost.
    bool Usable() const { return device_ != nullptr && !lost_; }

    // ---- Textures ----
    // Registers the picture as texture `index` (replacing what was there) and makes it now
    // when the device is usable. False when it could not be read (the reason, naming the
    // file, is logged); the entry stays and is tried again when the device comes back.
    bool SetTextureFile(int index, const std::filesystem::path& file);
    // `name` labels errors.
    bool SetTextureMemory(int index, platform::Bytes bytes, const std::string& name);
    void RemoveTexture(int index);
    bool HasTexture(int index) const { return textures_.count(index) != 0; }
    // Null when there is no such entry, it failed to load, or the device is not usable.
    gfx::Texture* Texture(int index) const;

    // ---- Fonts ----
    void SetFont(int index, const text::FontDesc& desc);
    // Null without such an entry or without a device.
    text::Font* Font(int index) const;
    const text::FontDesc* FontDesc(int index) const;

private:
    struct TextureEntry {
        std::string name;
        std::filesystem::path file;  // empty for a picture from memory
        platform::Bytes bytes;
        std::unique_ptr<gfx::Texture> texture;
    };
    struct FontEntry {
        text::FontDesc desc;
        std::unique_ptr<text::Font> font;
    };

    bool MakeTexture(int index, TextureEntry& entry);
    bool MakeMissingTextures();

    gfx::Device* device_ = nullptr;
    bool lost_ = false;
    std::map<int, TextureEntry> textures_;
    std::map<int, FontEntry> fonts_;
};

}  // namespace gui
