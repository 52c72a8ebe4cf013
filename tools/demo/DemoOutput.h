#pragma once
// Where the generator writes: a data directory, filled with the game's own file formats.
// Every write is deterministic, so the same generator always produces the same bytes.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/sys/Text.h"

namespace demo {

class DemoOutput {
public:
    explicit DemoOutput(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // `relative` uses forward slashes; folders are made as needed. Throws on failure: a
    // generator that cannot write its data has nothing sensible to go on with.
    void WriteBytes(std::string_view relative, std::span<const uint8_t> bytes);
    // UTF-16LE with a byte-order mark, lines ending in CR LF (write "\r\n" in `text`).
    void WriteUtf16(std::string_view relative, std::string_view text);
    // 8-bit text (UTF-8), as worlds, models and the act list are stored.
    void WriteEightBit(std::string_view relative, std::string_view text);
    std::filesystem::path PathOf(std::string_view relative) const;

private:
    std::filesystem::path root_;
};

}  // namespace demo
