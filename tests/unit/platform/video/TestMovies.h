#pragma once
// Movies made on the spot with the ffmpeg program for the video and media tests: solid colour
// segments one after another, so that a frame's colour tells which segment it belongs to,
// with a tone as the sound track.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace video::test {

inline const bool kNullSoundDriverChosen = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Segment {
    const char* colourName;  // as ffmpeg's colour source spells it
    Rgb colour;
    int frames;
};

// 25 frames a second: frames 0-9 red, 10-19 green, 20-24 blue; one second in all.
inline const std::vector<Segment> kSegments = {
    {"red", {255, 0, 0}, 10},
    {"lime", {0, 255, 0}, 10},
    {"blue", {0, 0, 255}, 5},
};
constexpr int kFramesPerSecond = 25;
constexpr int kFrameCount = 25;

inline Rgb SegmentColourOfFrame(int64_t frame) {
    for (const Segment& segment : kSegments) {
        if (frame < segment.frames) return segment.colour;
        frame -= segment.frames;
    }
    return kSegments.back().colour;
}

struct ClipFormat {
    const char* extension;
    const char* videoCodec;
    const char* audioCodec;  // nullptr: no sound track
    const char* container;  // FFmpeg's name for it
};

inline const ClipFormat kWmv8{"wmv", "wmv2", "wmav2", "asf"};
inline const ClipFormat kWmv7{"wmv", "wmv1", "wmav1", "asf"};
inline const ClipFormat kMpeg1{"mpg", "mpeg1video", "mp2", "mpeg"};
inline const ClipFormat kSilentWmv{"wmv", "wmv2", nullptr, "asf"};

class MovieFolder {
public:
    MovieFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("quillmoor_video_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~MovieFolder() { std::filesystem::remove_all(path_); }
    MovieFolder(const MovieFolder&) = delete;
    MovieFolder& operator=(const MovieFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The colour segments as a movie of the given size and format at `relative`.
    std::filesystem::path MakeClip(const std::string& relative, const ClipFormat& format = kWmv8, int width = 64,
                                   int height = 48) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y";
        std::string concat;
        for (size_t i = 0; i < kSegments.size(); ++i) {
            command += " -f lavfi -i color=c=" + std::string(kSegments[i].colourName) + ":s=" +
                       std::to_string(width) + "x" + std::to_string(height) + ":r=" +
                       std::to_string(kFramesPerSecond) + ":d=" +
                       std::to_string(static_cast<double>(kSegments[i].frames) / kFramesPerSecond);
            concat += "[" + std::to_string(i) + ":v]";
        }
        concat += "concat=n=" + std::to_string(kSegments.size()) + ":v=1:a=0[v]";
        if (format.audioCodec != nullptr) command += " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=1";
        command += " -filter_complex '" + concat + "' -map '[v]' -c:v " + format.videoCodec + " -q:v 2";
        if (format.audioCodec != nullptr) {
            command += " -map " + std::to_string(kSegments.size()) + ":a -c:a " + format.audioCodec;
        }
        command += " '" + file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }

    // A fifth of a second of a picture whose top half is red and bottom half blue.
    std::filesystem::path MakeSplitClip(const std::string& relative) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=red:s=64x24:r=25:d=0.2 "
            "-f lavfi -i color=c=blue:s=64x24:r=25:d=0.2 -filter_complex '[0:v][1:v]vstack[v]' -map '[v]' "
            "-c:v wmv2 -q:v 2 '" + file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }

    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

// Lossy codecs shift solid colours a little.
inline ::testing::AssertionResult NearColour(Rgb actual, Rgb expected, int tolerance = 24) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not near (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

// The colour at (x, y) of rows of B, G, R, X pixels `pitch` bytes apart.
inline Rgb PixelOfBgrx(const uint8_t* bits, uint32_t pitch, uint32_t x, uint32_t y) {
    const uint8_t* pixel = bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
    return {pixel[2], pixel[1], pixel[0]};
}

}  // namespace video::test
