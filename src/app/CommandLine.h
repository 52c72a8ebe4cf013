#pragma once
// The program's command line. It is a contract that the README, the tests and the
// benchmarks rely on:
//   quillmoor [--data DIR] [--save-dir DIR] [--windowed | --fullscreen] [--headless]
//             [--start title|new-game|scene:SCENE,CAMERA,STARTPOINT|load:SLOT]
//             [--replay FILE] [--fixed-dt SECONDS] [--screenshot-dir DIR] [--exit-after-frames N]
//             [--bench FRAMES] [--log FILE] [--version] [--help]
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class StartKind { Intro, Title, NewGame, Scene, Load };

struct StartRequest {
    StartKind kind = StartKind::Intro;
    std::string scene, camera, startPoint;  // StartKind::Scene
    int slot = 0;                           // StartKind::Load
};

enum class WindowMode { Default, Windowed, Fullscreen };

struct Options {
    std::optional<std::string> dataDir;
    std::optional<std::string> saveDir;
    WindowMode windowMode = WindowMode::Default;
    bool headless = false;
    StartRequest start;
    std::optional<std::string> replayFile;
    std::optional<double> fixedDt;
    std::optional<std::string> screenshotDir;
    std::optional<long> exitAfterFrames;
    std::optional<long> benchFrames;
    std::optional<std::string> logFile;
    bool version = false;
    bool help = false;
};

struct ParseResult {
    std::optional<Options> options;  // empty when the arguments are bad
    std::string error;               // what is wrong with them
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitExpectationFailed = 1;
constexpr int kExitBadArguments = 2;

}  // namespace app
