#pragma once
// Movies for the demo, encoded by FFmpeg's command-line tool from frames and a sound the
// generator made. WMV (wmv2 video, wmav2 sound) is what the game's movies use.
#include <filesystem>
#include <functional>

#include "Canvas.h"
#include "Synth.h"

namespace demo {

struct MoviePlan {
    int width = 640;
    int height = 480;
    int framesPerSecond = 25;
    int frameCount = 75;
    std::function<Canvas(int frame)> paintFrame;
    Pcm sound;  // may be empty
};

// Encodes the movie into `target`; throws when FFmpeg fails. The output is bit-exact for the
// same input and FFmpeg version.
void EncodeWmv(const MoviePlan& plan, const std::filesystem::path& target);

}  // namespace demo
