#pragma once
// Sounds made on the spot for the audio and media tests, and the silent device they play
// on. CTest sets ALSOFT_DRIVERS=null; running a test program by hand gets the same here.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/SoundFile.h"

namespace audio::test {

inline const bool kNullDriverChosen = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

// A 440 Hz tone, the same on every channel.
inline std::vector<float> Tone(size_t frames, int channels, int samplesPerSecond, float amplitude = 0.5f) {
    std::vector<float> samples;
    samples.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float value = amplitude * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / samplesPerSecond);
        for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    return samples;
}

class SoundFolder {
public:
    SoundFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("quillmoor_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~SoundFolder() { std::filesystem::remove_all(path_); }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` to `relative` (folders made as needed) and returns the full path.
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

    // A tone of `seconds` in the given format.
    std::string WriteTone(const std::string& relative, double seconds, int samplesPerSecond = 22050, int channels = 1,
                          SoundEncoding encoding = SoundEncoding::Wav16) const {
        const auto frames = static_cast<size_t>(std::llround(seconds * samplesPerSecond));
        const auto bytes = EncodeSound(Tone(frames, channels, samplesPerSecond), channels, samplesPerSecond, encoding);
        return Write(relative, bytes.value());
    }

private:
    std::filesystem::path path_;
};

}  // namespace audio::test
