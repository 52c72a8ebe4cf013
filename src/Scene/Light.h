#pragma once
// The lights of a camera view and the light file they come from. A light file ("Light\" in
// the data folder) is UTF-16 text with one value a line: records of 29 lines (a heading, the
// light type, 25 numbers: ambient, diffuse and specular RGBA, position, direction, range,
// three attenuation factors, theta, phi, falloff; then an integer and a factor), up to the
// end of the file or a heading that is a single backslash.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {
class Device;
}

// One record of a light file.
struct LightRecord {
    std::string heading;
    gfx::Light light;
    int value = 0;        // the integer after the numbers
    float factor = 0;     // the factor after it
    bool operator==(const LightRecord&) const = default;
};

// One light of a camera view.
struct CLightPro {
    bool enabled = true;
    gfx::Light light;
    int value = 0;
    int factor255 = 0;  // the file's factor times 255, truncated
    std::string name;
    uint32_t index = 0;  // the light's index on the device: how many lights the view had before
};

// The records of a light file's bytes. A record cut short by the end of the file is dropped,
// and a value that is not a number reads as 0; both are logged, naming `fileName`.
std::vector<LightRecord> ParseLightFile(std::span<const uint8_t> bytes, const std::string& fileName);
// The file's bytes: byte-order mark, CR LF line ends, a closing backslash line.
std::vector<uint8_t> WriteLightFile(const std::vector<LightRecord>& records);

// Appends the lights of the file at `path` to `lights`, each set on the device (when there
// is one) at its index. A file that cannot be read adds nothing.
void LoadLightFile(std::vector<CLightPro>& lights, const std::filesystem::path& path, gfx::Device* device);
