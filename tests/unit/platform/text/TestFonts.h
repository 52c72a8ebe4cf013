#pragma once
// Font files and folders for the text tests.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace text::testing {

inline const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::filesystem::path kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_text_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes.at(at + i);
    return value;
}

// Replaces every occurrence of `from` in the font's name table (as 8-bit and as UTF-16BE
// text) by `to`, which must be as long: the family the file reports changes and nothing
// else does, so a test gets a font no system has installed.
inline std::vector<uint8_t> RenameFamily(std::vector<uint8_t> font, std::string_view from, std::string_view to) {
    const uint32_t tables = ReadBigEndian(font, 4, 2);
    for (uint32_t t = 0; t < tables; ++t) {
        const size_t record = 12 + size_t(t) * 16;
        if (std::string_view(reinterpret_cast<const char*>(&font[record]), 4) != "name") continue;
        const size_t begin = ReadBigEndian(font, record + 8, 4);
        const size_t end = begin + ReadBigEndian(font, record + 12, 4);
        auto replace = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
            for (size_t i = begin; i + a.size() <= end; ++i)
                if (std::equal(a.begin(), a.end(), font.begin() + long(i)))
                    std::copy(b.begin(), b.end(), font.begin() + long(i));
        };
        auto utf16 = [](std::string_view s) {
            std::vector<uint8_t> out;
            for (char c : s) out.insert(out.end(), {0, uint8_t(c)});
            return out;
        };
        replace(std::vector<uint8_t>(from.begin(), from.end()), std::vector<uint8_t>(to.begin(), to.end()));
        replace(utf16(from), utf16(to));
    }
    return font;
}

// DejaVu Sans written to `path` with an 11-letter family name of the test's own.
inline void WriteRenamedDejaVu(const std::filesystem::path& path, std::string_view family) {
    WriteAll(path, RenameFamily(ReadAll(kDejaVuSans), "DejaVu Sans", family));
}

}  // namespace text::testing
