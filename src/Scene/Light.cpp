/*
 * Reads and writes a camera view's light file and loads its lights onto the device. ParseLightFile
 * drives LightLines line by line: first a heading, then ReadRecordBody fills the type, the 25
 * numbers through NumberSlots, and the closing integer and factor. WriteLightFile walks the same
 * slots, so both keep one field order. LoadLightFile turns each parsed record into a CLightPro.
 */
#include "Scene/Light.h"

#include <array>

#include "Scene/TextScan.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace {

constexpr int kNumbersPerRecord = 25;

// Pointers into the light in file order. Reading and writing both go through this list, so
// changing its order changes the file format for both.
std::array<float*, kNumbersPerRecord> NumberSlots(gfx::Light& l) {
    return {&l.ambient.r,  &l.ambient.g,  &l.ambient.b,  &l.ambient.a,  &l.diffuse.r,  &l.diffuse.g,   &l.diffuse.b,
            &l.diffuse.a,  &l.specular.r, &l.specular.g, &l.specular.b, &l.specular.a, &l.position.x,  &l.position.y,
            &l.position.z, &l.direction.x, &l.direction.y, &l.direction.z, &l.range,     &l.attenuation0, &l.attenuation1,
            &l.attenuation2, &l.theta,    &l.phi,        &l.falloff};
}

// Value lines of a light file; a missing line ends the record.
class LightLines : public scene::CountedLines {
public:
    using CountedLines::CountedLines;

    bool NextFloat(float& value) {
        std::string line;
        if (!Next(line)) return false;
        scene::TextCursor cursor(line);
        const auto number = cursor.ReadFloat();
        // A bad number still counts as a line read, so the record goes on rather than ending.
        if (!number) Warn("\"" + line + "\" is not a number; it reads as 0");
        value = number.value_or(0.0f);
        return true;
    }
    bool NextInt(int& value) {
        std::string line;
        if (!Next(line)) return false;
        value = scene::LeadingInt(line);
        return true;
    }
};

// One record after its heading; false when the file ends inside it.
bool ReadRecordBody(LightLines& lines, LightRecord& record) {
    int type = 0;
    if (!lines.NextInt(type)) return false;
    record.light.type = static_cast<gfx::LightType>(type);
    for (float* slot : NumberSlots(record.light)) {
        if (!lines.NextFloat(*slot)) return false;
    }
    return lines.NextInt(record.value) && lines.NextFloat(record.factor);
}

}  // namespace

std::vector<LightRecord> ParseLightFile(std::span<const uint8_t> bytes, const std::string& fileName) {
    std::vector<LightRecord> records;
    LightLines lines(bytes, "light file " + fileName);
    LightRecord record;
    // The loop ends at the end of the lines or at a heading made of a single backslash, which is
    // not itself a record.
    while (lines.Next(record.heading) && record.heading != "\\") {
        if (!ReadRecordBody(lines, record)) {
            lines.Warn("the file ends inside the light \"" + record.heading + "\"; that light is left out");
            break;
        }
        records.push_back(record);
        // Cleared so that fields of the previous light cannot carry into the next record.
        record = {};
    }
    return records;
}

std::vector<uint8_t> WriteLightFile(const std::vector<LightRecord>& records) {
    std::string text;
    for (const LightRecord& record : records) {
        // A copy, because NumberSlots takes a non-const light.
        gfx::Light light = record.light;
        text += record.heading + "\r\n" + std::to_string(static_cast<int>(light.type)) + "\r\n";
        for (const float* slot : NumberSlots(light)) text += scene::FloatText(*slot) + "\r\n";
        text += std::to_string(record.value) + "\r\n" + scene::FloatText(record.factor) + "\r\n";
    }
    text += "\\\r\n";
    return platform::Utf8ToUtf16Le(text, true);
}

void LoadLightFile(std::vector<CLightPro>& lights, const std::filesystem::path& path, gfx::Device* device) {
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes) return;
    for (const LightRecord& record : ParseLightFile(*bytes, path.filename().string())) {
        CLightPro light;
        light.light = record.light;
        light.value = record.value;
        // Truncated: a factor of 0.5 gives 127, not 128.
        light.factor255 = static_cast<int>(record.factor * 255.0f);
        light.name = record.heading;
        // Indices continue after the lights already in the vector: with two there, the file's
        // first light gets index 2.
        light.index = static_cast<uint32_t>(lights.size());
        if (device) device->SetLight(light.index, light.light);
        lights.push_back(std::move(light));
    }
}
