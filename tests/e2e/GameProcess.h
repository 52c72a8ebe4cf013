#pragma once
// Runs the real program as a child process and collects what it printed and its exit status;
// replays run headless on the demo data with a fixed step, each in a folder of its own.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace e2e {

struct GameRun {
    int exitStatus = -1;
    std::string output;  // stdout and stderr together
    std::filesystem::path folder;  // the run's own folder: saves, screenshots, log

    // A screenshot the replay took (NAME.png); an empty image when there is none.
    image::Image Screenshot(const std::string& name) const;
};

// Runs the program with these arguments, at most `timeoutSeconds` long (killed after that,
// exit status -1).
GameRun RunGame(const std::vector<std::string>& arguments, int timeoutSeconds = 120);

// Runs `replay` (the text of a replay file) on the demo data: --headless --fixed-dt 0.02, saves
// and screenshots in a fresh folder named after the test, plus `extraArguments`.
GameRun RunReplay(const std::string& replay, const std::vector<std::string>& extraArguments = {});

// A replay's text from its lines.
std::string ReplayOf(std::initializer_list<std::string> lines);

// The colour of one pixel of a screenshot, as 0xRRGGBB.
uint32_t PixelAt(const image::Image& picture, int x, int y);
// Whether two 0xRRGGBB colours are within `tolerance` in every channel.
bool ColourNear(uint32_t actual, uint32_t expected, int tolerance = 6);

}  // namespace e2e
