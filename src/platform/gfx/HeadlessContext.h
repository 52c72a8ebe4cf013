#pragma once
// An OpenGL 3.3 core context with no window, made with EGL on Mesa's surfaceless platform:
// tests, benchmarks and tools that render without a display. Its default framebuffer is an
// off-screen surface of the "window" size given, which Present draws into.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gfx/Device.h"
#include "platform/image/Image.h"

namespace gfx {

struct HeadlessDeviceOptions {
    DeviceSettings settings;
    uint32_t windowWidth = 1024;
    uint32_t windowHeight = 768;
};

// A device on its own off-screen context, current on the calling thread; the context lives
// as long as the device. Null when EGL or OpenGL 3.3 is unavailable (reason logged).
std::unique_ptr<Device> CreateHeadlessGlDevice(const HeadlessDeviceOptions& options = {});

// The off-screen window's pixels as Present left them, RGBA8 top row first.
std::optional<image::Image> ReadHeadlessWindow(Device& device, uint32_t windowWidth, uint32_t windowHeight);

}  // namespace gfx
