/*
 * Turns forward-slash names into paths under a root made at construction, and writes files there.
 * Both text writers encode their text and hand it to WriteBytes, so every file gets its folders
 * made, is truncated and is checked the same way.
 */
#include "DemoOutput.h"

#include <fstream>
#include <stdexcept>

namespace demo {

DemoOutput::DemoOutput(std::filesystem::path root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
}

std::filesystem::path DemoOutput::PathOf(std::string_view relative) const { return root_ / std::string(relative); }

void DemoOutput::WriteBytes(std::string_view relative, std::span<const uint8_t> bytes) {
    const std::filesystem::path path = PathOf(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write both leave the stream failed, so each ends up here with the full path
    // in the message.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void DemoOutput::WriteUtf16(std::string_view relative, std::string_view text) {
    WriteBytes(relative, platform::Utf8ToUtf16Le(text, true));
}

void DemoOutput::WriteEightBit(std::string_view relative, std::string_view text) {
    WriteBytes(relative, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace demo
