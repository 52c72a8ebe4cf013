/*
 * Textures, vertex/index buffers and declarations created by Device. A texture keeps one staging
 * copy per level: Lock fills it, reading back from the device unless Discard is given or bytes are
 * already staged. Unlock marks the level pending and, except for dynamic textures, has the device
 * send it at once; dynamic levels wait for UploadPending. A buffer keeps its whole contents in
 * memory: Lock hands out a pointer into them, and Unlock sends only the locked range. Each
 * destructor tells its device that the object is gone.
 */
#include "platform/gfx/Resources.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Backend.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"

namespace gfx {

// ---- Texture ---------------------------------------------------------------------------------

Texture::Texture(Device* device, uint32_t handle, const TextureDesc& desc)
    : device_(device), handle_(handle), desc_(desc), staging_(desc.levels) {}

// Tells the device the texture is gone; a texture with no device skips this.
Texture::~Texture() {
    if (device_ != nullptr) {
        device_->Unregister(this);
    }
}

// Each level halves the size but never goes below 1: level 4 of a 1024x8 texture is 64x1.
uint32_t Texture::LevelWidth(uint32_t level) const { return std::max(1u, desc_.width >> level); }
uint32_t Texture::LevelHeight(uint32_t level) const { return std::max(1u, desc_.height >> level); }

uint32_t Texture::LevelBytes(uint32_t level) const {
    return RowPitch(desc_.format, LevelWidth(level)) * RowCount(desc_.format, LevelHeight(level));
}

LockedRect Texture::Lock(uint32_t level, uint32_t flags) {
    if (device_ == nullptr || level >= desc_.levels || desc_.usage == TextureUsage::RenderTarget) {
        platform::LogError(platform::Format("gfx: Texture::Lock(level %u) refused (%s)", level,
                                            device_ == nullptr ? "device gone"
                                            : level >= desc_.levels ? "no such level"
                                                                    : "render targets cannot be locked"));
        return {};
    }
    // The device lock is taken before the staging lock everywhere, so a read-back happens
    // before the staging lock is held.
    bool needContents = (flags & LockFlags::Discard) == 0;
    // Bytes already staged (writes not yet sent, or a dynamic texture's kept copy) are used as
    // they are, not overwritten by a read-back.
    if (needContents) {
        std::lock_guard guard(stagingMutex_);
        needContents = staging_[level].bytes.empty();
    }
    std::optional<platform::Bytes> contents;
    if (needContents) {
        contents = device_->ReadTextureLevel(*this, level);
    }
    std::lock_guard guard(stagingMutex_);
    Staging& staging = staging_[level];
    // A level that is already locked is refused here, after any read-back, and the first lock's
    // bytes are left untouched.
    if (staging.locked) {
        platform::LogError(platform::Format("gfx: Texture::Lock(level %u): the level is locked already", level));
        return {};
    }
    // A read-back of the wrong size is ignored. resize then keeps the staged bytes or zero-fills
    // them, so a Discard lock of an empty level starts as zeros.
    if (contents && contents->size() == LevelBytes(level)) {
        staging.bytes = std::move(*contents);
    } else {
        staging.bytes.resize(LevelBytes(level));
    }
    staging.locked = true;
    // Stored so that Unlock neither marks the level pending nor sends anything.
    staging.readOnly = (flags & LockFlags::ReadOnly) != 0;
    return {staging.bytes.data(), RowPitch(desc_.format, LevelWidth(level))};
}

bool Texture::Unlock(uint32_t level) {
    {
        std::lock_guard guard(stagingMutex_);
        if (level >= desc_.levels || !staging_[level].locked) {
            platform::LogError(platform::Format("gfx: Texture::Unlock(level %u): the level is not locked", level));
            return false;
        }
        Staging& staging = staging_[level];
        staging.locked = false;
        // A read-only lock sends nothing. Non-dynamic textures drop their copy, so the next Lock
        // reads the level back from the device.
        if (staging.readOnly) {
            if (desc_.usage != TextureUsage::Dynamic) {
                staging.bytes = {};
            }
            return true;
        }
        staging.pending = true;
        // A dynamic texture may be written by a thread that must not wait for the device (the
        // movie decoder); the next draw that uses it sends the new contents.
        if (desc_.usage == TextureUsage::Dynamic) {
            return true;
        }
    }
    // Sent outside the staging lock, which keeps the device-then-staging lock order.
    return device_ != nullptr && device_->FlushTexture(*this);
}

bool Texture::WriteLevel(uint32_t level, std::span<const uint8_t> bytes) {
    // The bytes must fill the level exactly; Discard then skips the read-back, since every byte is
    // overwritten.
    if (level >= desc_.levels || bytes.size() != LevelBytes(level)) {
        platform::LogError(platform::Format("gfx: Texture::WriteLevel(level %u): %zu bytes given, the level takes %u",
                                            level, bytes.size(), level < desc_.levels ? LevelBytes(level) : 0));
        return false;
    }
    const LockedRect locked = Lock(level, LockFlags::Discard);
    if (locked.bits == nullptr) {
        return false;
    }
    std::memcpy(locked.bits, bytes.data(), bytes.size());
    return Unlock(level);
}

bool Texture::UploadPending(Backend& backend) {
    std::lock_guard guard(stagingMutex_);
    bool ok = true;
    for (uint32_t level = 0; level < desc_.levels; ++level) {
        Staging& staging = staging_[level];
        // A level that is still locked keeps its pending mark and is sent by a later call after
        // Unlock.
        if (!staging.pending || staging.locked) {
            continue;
        }
        // Every pending level is sent even after one upload fails; the result is false if any of
        // them failed.
        ok = backend.UploadTextureLevel(handle_, desc_, level, staging.bytes) && ok;
        staging.pending = false;
        // Managed textures live on the device; only dynamic ones keep their memory copy
        // for the next frame.
        if (desc_.usage != TextureUsage::Dynamic) {
            staging.bytes = {};
        }
    }
    return ok;
}

bool Texture::HasPendingUpload() {
    std::lock_guard guard(stagingMutex_);
    return std::any_of(staging_.begin(), staging_.end(), [](const Staging& s) { return s.pending && !s.locked; });
}

// ---- Buffers ---------------------------------------------------------------------------------

Buffer::Buffer(Device* device, uint32_t handle, BufferKind kind, uint32_t size, BufferUsage usage)
    : device_(device), handle_(handle), kind_(kind), usage_(usage), contents_(size) {}

Buffer::~Buffer() {
    if (device_ != nullptr) {
        device_->Unregister(this);
    }
}

// Written as a subtraction so that offset + size cannot wrap: offset 8 with size 0xFFFFFFFF on 16
// bytes fails, because 0xFFFFFFFF > 8.
static bool RangeFits(uint32_t offset, uint32_t size, size_t total) {
    return offset <= total && size <= total - offset;
}

uint8_t* Buffer::Lock(uint32_t offset, uint32_t size, uint32_t /*flags*/) {
    // Size 0 means up to the end: Lock(16, 0) on 64 bytes locks 48. The flags are not used.
    if (size == 0 && offset <= contents_.size()) {
        size = static_cast<uint32_t>(contents_.size()) - offset;
    }
    if (locked_ || !RangeFits(offset, size, contents_.size())) {
        platform::LogError(platform::Format("gfx: Buffer::Lock(%u, %u) on a buffer of %zu bytes refused%s", offset,
                                            size, contents_.size(), locked_ ? " (locked already)" : ""));
        return nullptr;
    }
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    return contents_.data() + offset;
}

bool Buffer::Unlock() {
    if (!locked_) {
        platform::LogError("gfx: Buffer::Unlock: the buffer is not locked");
        return false;
    }
    locked_ = false;
    // Only the locked range is sent, at its offset; without a device the unlock reports failure.
    return device_ != nullptr &&
           device_->UploadBuffer(*this, lockOffset_, std::span(contents_).subspan(lockOffset_, lockSize_));
}

bool Buffer::Write(uint32_t offset, std::span<const uint8_t> bytes) {
    // With nothing to copy, only the offset is checked; nothing is locked or sent.
    if (bytes.empty()) {
        return RangeFits(offset, 0, contents_.size());
    }
    uint8_t* target = Lock(offset, static_cast<uint32_t>(bytes.size()));
    if (target == nullptr) {
        return false;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    return Unlock();
}

// ---- Declarations ----------------------------------------------------------------------------

VertexDeclaration::VertexDeclaration(Device* device, std::vector<VertexElement> elements)
    : device_(device), elements_(std::move(elements)) {}

VertexDeclaration::~VertexDeclaration() {
    if (device_ != nullptr) {
        device_->Unregister(this);
    }
}

}  // namespace gfx
