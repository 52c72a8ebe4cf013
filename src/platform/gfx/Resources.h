#pragma once
// Device objects: textures, vertex and index buffers, vertex declarations. The Device makes
// them and hands them out as std::unique_ptr; destroying one releases it on the device (the
// game does that around a device loss and re-creates them after). An object that outlives
// its device turns into an empty shell whose destruction does nothing.
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/sys/Text.h"

namespace gfx {

class Device;
class Backend;

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 1;  // 0 asks for a full chain down to 1x1
    Format format = Format::A8R8G8B8;
    TextureUsage usage = TextureUsage::Managed;
};

// A locked level: `bits` points at the top row, rows `pitch` bytes apart (rows of 4x4 blocks
// for DXT formats). Null bits when the lock failed.
struct LockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
};

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t Width() const { return desc_.width; }
    uint32_t Height() const { return desc_.height; }
    uint32_t LevelCount() const { return desc_.levels; }
    Format GetFormat() const { return desc_.format; }
    TextureUsage Usage() const { return desc_.usage; }
    const TextureDesc& Desc() const { return desc_; }
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    // Bytes of a whole level: RowPitch times RowCount.
    uint32_t LevelBytes(uint32_t level) const;

    // Maps a whole level into memory. Without Discard the current contents are there to read;
    // Discard (the usual choice for a movie frame) leaves them undefined. Render targets
    // cannot be locked. A dynamic texture may be locked and unlocked from any thread without
    // the device lock: its new contents reach the device at the next draw that uses it.
    LockedRect Lock(uint32_t level, uint32_t flags = 0);
    bool Unlock(uint32_t level);
    // Replaces a whole level with `bytes` (rows RowPitch apart), as Lock + copy + Unlock.
    bool WriteLevel(uint32_t level, std::span<const uint8_t> bytes);

    uint32_t Handle() const { return handle_; }

private:
    friend class Device;
    Texture(Device* device, uint32_t handle, const TextureDesc& desc);
    // Sends unlocked new contents to the backend (device lock held).
    bool UploadPending(Backend& backend);
    bool HasPendingUpload();

    struct Staging {
        platform::Bytes bytes;
        bool locked = false;
        bool pending = false;
        bool readOnly = false;
    };

    Device* device_;
    uint32_t handle_;
    TextureDesc desc_;
    std::mutex stagingMutex_;
    std::vector<Staging> staging_;
};

enum class BufferKind : uint8_t { Vertex, Index };

// What vertex and index buffers share: a block of bytes that the device draws from. The
// buffer keeps a copy of its contents, so a lock always reads them back.
class Buffer {
public:
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t Size() const { return static_cast<uint32_t>(contents_.size()); }
    BufferUsage Usage() const { return usage_; }
    // Bytes [offset, offset + size) for writing (size 0: to the end of the buffer); Unlock
    // sends them to the device. Null when the range does not fit or the buffer is locked.
    uint8_t* Lock(uint32_t offset = 0, uint32_t size = 0, uint32_t flags = 0);
    bool Unlock();
    bool Write(uint32_t offset, std::span<const uint8_t> bytes);
    std::span<const uint8_t> Contents() const { return contents_; }
    uint32_t Handle() const { return handle_; }

protected:
    Buffer(Device* device, uint32_t handle, BufferKind kind, uint32_t size, BufferUsage usage);

private:
    friend class Device;

    Device* device_;
    uint32_t handle_;
    BufferKind kind_;
    BufferUsage usage_;
    platform::Bytes contents_;
    uint32_t lockOffset_ = 0;
    uint32_t lockSize_ = 0;
    bool locked_ = false;
};

class VertexBuffer : public Buffer {
private:
    friend class Device;
    VertexBuffer(Device* device, uint32_t handle, uint32_t size, BufferUsage usage)
        : Buffer(device, handle, BufferKind::Vertex, size, usage) {}
};

class IndexBuffer : public Buffer {
public:
    IndexFormat GetFormat() const { return format_; }
    uint32_t IndexSize() const { return format_ == IndexFormat::Index16 ? 2 : 4; }

private:
    friend class Device;
    IndexBuffer(Device* device, uint32_t handle, uint32_t size, IndexFormat format, BufferUsage usage)
        : Buffer(device, handle, BufferKind::Index, size, usage), format_(format) {}

    IndexFormat format_;
};

class VertexDeclaration {
public:
    ~VertexDeclaration();
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;

    // Without the end marker.
    const std::vector<VertexElement>& Elements() const { return elements_; }

private:
    friend class Device;
    VertexDeclaration(Device* device, std::vector<VertexElement> elements);

    Device* device_;
    std::vector<VertexElement> elements_;
};

}  // namespace gfx
