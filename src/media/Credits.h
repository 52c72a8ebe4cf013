#pragma once
// The credits: full-screen pages that fade in, stay and fade out one after the other, while
// caption pictures roll up over them from the bottom of the screen and a piece of music plays
// once and fades away with the last page. The title menu starts them; they end by themselves
// (or on Escape) and the title comes back with its music.
//
// What shows is data: "UI\EN\Credit\credits.txt" of the data folder (UTF-16LE, one entry a
// line, "#" starts a comment) names the music, the pages in order and the caption pictures
// in rolling order, each as a data name:
//   music UI\EN\Credit\BloodRush.wav
//   page UI\EN\Credit\001.dds
//   caption UI\EN\Credit\zimu01.dds
//
// Timing, by the game clock: a page fades in by 3 alpha steps at most every 41 ms (85 steps),
// holds for more than 9250 ms and fades out the same way; the captions move up 3 pixels at
// most once every 20 ms (150 pixels a second at most). The step numbers follow the pages: -80
// starts and loads page 1, -75, -70 and -60 fade it in, hold it and fade it out; from page 2
// on each page takes four steps of 10 (page 2 loads at -50, page 11 at 310), and the step that
// would load the page after the last ends the credits (350 for eleven pages).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/PictureSequence.h"

namespace gfx {
class Device;
}

inline constexpr const char* kCreditsListFile = "UI\\EN\\Credit\\credits.txt";

struct CreditsList {
    std::string music;
    std::vector<std::string> pages;
    std::vector<std::string> captions;
};

struct CreditsListReadResult {
    CreditsList list;
    std::vector<std::string> problems;  // "line N: ..." for lines that were left out
};

CreditsListReadResult ParseCreditsList(std::span<const uint8_t> bytes);

class CreditsSequence {
public:
    static constexpr int kStartStep = -80;
    static constexpr uint32_t kFadeStepMs = 41;
    static constexpr uint32_t kHoldMs = 9250;
    static constexpr int kAlphaStep = 3;
    static constexpr uint32_t kRollStepMs = 20;
    static constexpr float kRollStepPixels = 3;
    static constexpr int kPageSize = 1024;
    static constexpr int kRollWidth = 1024;
    static constexpr int kRollHeight = 2048;
    // A caption picture that has rolled this high makes way for the next one.
    static constexpr float kRollSwapHeight = 3000;
    static constexpr uint32_t kMusicFadeMs = 11250;

    enum class Phase { Load, FadeIn, Hold, FadeOut, Ended };

    // Names are data names under `dataDirectory`. Nothing happens until the first Advance.
    CreditsSequence(gfx::Device* device, std::filesystem::path dataDirectory, CreditsList list);

    // One call of the step machine (once a frame, before Draw).
    void Advance();
    void Draw(gfx::Device& device);
    bool Ended() const { return phase_ == Phase::Ended; }

    // The step number of the current page and phase, as the credits timeline counts them.
    int Step() const;
    int PageIndex() const { return page_; }
    Phase CurrentPhase() const { return phase_; }
    int PageAlpha() const { return alpha_; }
    // Caption pictures shown: layer 1 shows caption Position() - 2, layer 2 the one after it
    // (0-based); 0 before the roll starts.
    int RollPosition() const { return rollPosition_; }
    // Whether starting the music raised g_MusicVolume (leaving undoes it).
    bool MusicRaised() const { return musicRaised_; }
    const PictureSequence& Layers() const { return layers_; }

    // The pictures and quads after the device was re-created: the current page and the caption
    // pair, wherever the credits are.
    void OnDeviceCreated(gfx::Device& device);
    void OnDeviceDestroyed();

private:
    void Start();
    void LoadPage();
    void FadeIn();
    void Hold();
    void FadeOut();
    bool FadeStepDue();
    void SetPageAlpha(int alpha);
    void StartRoll();
    void Roll();
    void ShowCaptionPair();
    void SetRollQuads();
    std::string DataName(const std::string& name) const;
    std::string Caption(int index) const;

    PictureSequence layers_;
    std::filesystem::path dataDirectory_;
    CreditsList list_;
    Phase phase_ = Phase::Load;
    bool started_ = false;
    int page_ = 0;
    int alpha_ = 0;
    uint32_t stepStart_ = 0;
    bool rolling_ = false;
    int rollPosition_ = 0;
    uint32_t lastRollMove_ = 0;
    bool musicRaised_ = false;
};

// The credits while they run; the frame shows them instead of the screen.
extern std::unique_ptr<CreditsSequence> g_pCredits;

// Reads the credits list of the data folder and makes the credits. A list that cannot be read
// is shown as a message naming the file, and the credits have no pages (they end at once).
std::unique_ptr<CreditsSequence> CreateCredits();
// One frame: the step, the drawing, and once the credits are over, back to the title.
void StepAndDrawCredits(gfx::Device& device);
// Leaves the credits (their end, or Escape): they go, the stage is the title again, the
// music volume raised for them goes back and the title music starts.
void LeaveCredits();
