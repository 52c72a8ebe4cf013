#pragma once
// The comic that opens a new game: a chapter picture, then comic pages whose panels appear one
// after the other while voices speak and sounds play; then the game loads. It runs a step
// machine once a frame over the picture layers:
//   -80  waits until the screen has faded to black, fades the chapter picture in and plays
//        the opening voice;
//   -70  shows the chapter picture for 2000 ms, then makes the layers 2048 by 2048 and shows
//        the first page on layers 0 and 1;
//   0..  the timeline, one entry a step;
//   460  the end: after the frame that draws it the comic is gone and the game loads.
// Escape jumps to 460 and silences the four sound channels.
//
// The comic is data: "UI\EN\comic\comic.txt" of the data folder (UTF-16LE, "#" comments):
//   chapter   UI\EN\comic\chapter0.tga     the picture shown first
//   voice     Sound\EN\...wav              the voice that starts with it
//   firstpage UI\EN\comic\1.tga            the page shown after the chapter picture
//   music     SilverChase.wav              the new game's music (music folder)
//   step WAIT ACTION ARGUMENTS...          one timeline entry, in order
// WAIT is milliseconds since the previous step, or "end:N" (until channel N is silent).
// ACTION is one of:
//   none
//   page FILE                     the picture of layers 0 and 1
//   picture LAYER FILE            the picture of one layer
//   panel LAYER X Y W H U0 V0 U1 V1 [ALPHA]
//                                 the layer shows that part of its picture as a W by H quad
//                                 moved by (X, Y) (pixels, x right, y up), ALPHA 0..255
//   hide LAYER                    the layer is not drawn
//   sound CHANNEL FILE            plays a data file once (0 music, 1 voice, 2 effects, 3 other)
//   stop CHANNEL
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/PictureSequence.h"

inline constexpr const char* kComicTimelineFile = "UI\\EN\\comic\\comic.txt";

struct ComicStep {
    enum class Action { None, Page, Picture, Panel, Hide, Sound, Stop };

    int waitMs = 0;
    int waitChannel = -1;  // 0..3: wait until that channel is silent instead of waitMs
    Action action = Action::None;
    int layer = 0;  // or the channel of Sound and Stop
    float x = 0, y = 0;
    int width = 0, height = 0;
    TextureRect rect;
    int alpha = 255;
    std::string file;
};

struct ComicTimeline {
    std::string chapter;
    std::string voice;
    std::string firstPage;
    std::string music;
    std::vector<ComicStep> steps;
};

struct ComicTimelineReadResult {
    ComicTimeline timeline;
    std::vector<std::string> problems;  // "line N: ..." for lines that were left out
};

ComicTimelineReadResult ParseComicTimeline(std::span<const uint8_t> bytes);

class IntroComic {
public:
    static constexpr int kStartStep = -80;
    static constexpr int kChapterStep = -70;
    static constexpr int kEndStep = 460;
    static constexpr int kMaxSteps = kEndStep;
    static constexpr int kFadeOutMs = 500;
    static constexpr int kFadeInMs = 300;
    static constexpr uint32_t kChapterMs = 2000;
    static constexpr int kPageSize = 2048;

    // Names are data names under `dataDirectory`; the chapter picture is loaded at once.
    IntroComic(gfx::Device* device, std::filesystem::path dataDirectory, ComicTimeline timeline);

    // One call of the step machine (once a frame, before Draw).
    void Advance();
    void Draw(gfx::Device& device);
    int Step() const { return step_; }
    bool Finished() const { return step_ >= kEndStep; }
    // Escape: straight to the end, every channel silent.
    void JumpToEnd();
    const ComicTimeline& Timeline() const { return timeline_; }
    const PictureSequence& Layers() const { return layers_; }

    void OnDeviceCreated(gfx::Device& device);
    void OnDeviceDestroyed();

private:
    void StartChapter();
    void ShowFirstPage();
    bool WaitOver(const ComicStep& step) const;
    void Run(const ComicStep& step);
    void SetPicture(int layer, const std::string& file);
    void Play(int channel, const std::string& file);
    std::string DataName(const std::string& name) const;

    PictureSequence layers_;
    std::filesystem::path dataDirectory_;
    ComicTimeline timeline_;
    std::array<std::string, PictureSequence::kLayers> pictures_;
    int step_ = kStartStep;
    uint32_t stepStart_ = 0;
};

// The new-game comic while it runs; the frame shows it instead of the screen.
extern std::unique_ptr<IntroComic> g_pIntroComic;

// Reads the comic's timeline (a timeline that cannot be read is shown as a message naming the
// file; the comic then ends as soon as it has faded in) and makes the comic; the screen starts
// fading to black unless it already is.
std::unique_ptr<IntroComic> CreateIntroComic();
// One frame of the comic; after the frame of its end it is gone and the stage is Game_LoadGame.
void StepAndDrawIntroComic(gfx::Device& device);

// The comic player of the story's end answers Escape through this while it runs: it ends its
// comic and returns true (false when none runs). Installed by that player.
extern std::function<bool()> g_AbortStoryComic;
