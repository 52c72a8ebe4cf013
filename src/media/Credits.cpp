/*
 * Plays the credits as a step machine that the frame drives: each Advance runs Start once, then
 * the handler of the current phase, Load → FadeIn → Hold → FadeOut and Load again for the next
 * page, until no page is left and the phase becomes Ended. The caption roll begins when page 1 is
 * opaque and then moves on every Advance alongside the phases. Timing compares platform::TimeMs
 * readings with unsigned subtraction. The credits music plays on g_pAudio0 at a doubled
 * g_MusicVolume, and LeaveCredits halves it back before switching to the title music.
 */
#include "media/Credits.h"

#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Music.h"
#include "media/SequenceData.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

std::unique_ptr<CreditsSequence> g_pCredits;

namespace {

// Drops any running credits whenever the registered resets run.
const ResetRegistration kCreditsReset([] { g_pCredits.reset(); });

constexpr gfx::Color kWhite = 0x00FFFFFF;
constexpr int kOpaque = 255;
constexpr float kFirstCaptionY = -768;
// Step numbers: page 1 takes -80, -75, -70 and -60; page 2 starts at -50, and every later page
// 40 after the one before, its phases 10 apart.
constexpr int kFirstPageSteps[] = {-80, -75, -70, -60};
constexpr int kSecondPageStep = -50;
constexpr int kStepsPerPage = 40;
constexpr int kStepsPerPhase = 10;

// Puts alpha in the top byte over white: 255 gives 0xFFFFFFFF, and 0 gives a fully transparent
// white.
gfx::Color PageColour(int alpha) { return (static_cast<gfx::Color>(alpha) << 24) | kWhite; }

}  // namespace

CreditsListReadResult ParseCreditsList(std::span<const uint8_t> bytes) {
    CreditsListReadResult result;
    // A later "music" line replaces an earlier one; pages and captions keep file order. Lines with
    // no name, or with an unknown keyword, are reported and left out.
    ForEachSequenceDataEntry(bytes, [&result](int line, std::string_view keyword, std::string_view rest) {
        CreditsList& list = result.list;
        if (rest.empty()) {
            result.problems.push_back(platform::Format("line %d: \"%.*s\" names no file", line,
                                                       static_cast<int>(keyword.size()), keyword.data()));
        } else if (keyword == "music") {
            list.music = rest;
        } else if (keyword == "page") {
            list.pages.emplace_back(rest);
        } else if (keyword == "caption") {
            list.captions.emplace_back(rest);
        } else {
            result.problems.push_back(platform::Format("line %d: unknown entry \"%.*s\"", line,
                                                       static_cast<int>(keyword.size()), keyword.data()));
        }
    });
    return result;
}

CreditsSequence::CreditsSequence(gfx::Device* device, std::filesystem::path dataDirectory, CreditsList list)
    : layers_(device), dataDirectory_(std::move(dataDirectory)), list_(std::move(list)) {}

int CreditsSequence::Step() const {
    // The phase's enum value is its offset, with Ended counted as Load. So page index 3 (page 4)
    // in FadeOut gives −50 + 2×40 + 3×10 = 60, and Ended after eleven pages gives −50 + 10×40 =
    // 350.
    const int phase = phase_ == Phase::Ended ? 0 : static_cast<int>(phase_);
    if (page_ == 0) return kFirstPageSteps[phase];
    return kSecondPageStep + (page_ - 1) * kStepsPerPage + phase * kStepsPerPhase;
}

std::string CreditsSequence::DataName(const std::string& name) const { return (dataDirectory_ / name).string(); }

std::string CreditsSequence::Caption(int index) const {
    if (index < 0 || index >= static_cast<int>(list_.captions.size())) return {};
    return DataName(list_.captions[index]);
}

void CreditsSequence::Advance() {
    // The phase handler runs in the same call as Start, so page 1 loads on the first frame.
    if (!started_) Start();
    switch (phase_) {
        case Phase::Load: LoadPage(); break;
        case Phase::FadeIn: FadeIn(); break;
        case Phase::Hold: Hold(); break;
        case Phase::FadeOut: FadeOut(); break;
        case Phase::Ended: return;
    }
    // Ended returns before this, so the roll stops with the credits.
    if (rolling_) Roll();
}

void CreditsSequence::Start() {
    started_ = true;
    layers_.SetLayerPosition(0, 0, 0);
    // The caption layers start above the screen, 2048 apart: layer 2 sits at −768 − 2048 = −2816.
    layers_.SetLayerPosition(1, 0, kFirstCaptionY);
    layers_.SetLayerPosition(2, 0, kFirstCaptionY - kRollHeight);
    SetRollQuads();
    // When the music fails or is missing, the volume is left as it is and musicRaised_ stays
    // false, so LeaveCredits does not halve it.
    if (list_.music.empty() || !g_pAudio0) return;
    CAudioPlay& music = *g_pAudio0;
    if (!music.PlayFile(DataName(list_.music)) || !music.Play()) {
        platform::LogWarning("AudioPlay: Play failed for " + list_.music);
        return;
    }
    // PlayFile cleared the current file, so the name is set only after the music starts.
    music.SetCurrentFile(FileNameOf(list_.music));
    g_MusicVolume *= 2;
    musicRaised_ = true;
    music.SetVolume(MusicChannelVolume());
}

void CreditsSequence::LoadPage() {
    // An empty page list ends the credits on the first Advance.
    if (page_ >= static_cast<int>(list_.pages.size())) {
        phase_ = Phase::Ended;
        return;
    }
    layers_.SetLayerPictures(DataName(list_.pages[page_]), "", "");
    SetPageAlpha(0);
    // The first fade step falls due 41 ms or more after loading.
    stepStart_ = platform::TimeMs();
    phase_ = Phase::FadeIn;
}

bool CreditsSequence::FadeStepDue() {
    const uint32_t now = platform::TimeMs();
    // Unsigned subtraction keeps the difference right when the 32-bit millisecond clock wraps.
    if (now - stepStart_ < kFadeStepMs) return false;
    stepStart_ = now;
    return true;
}

void CreditsSequence::SetPageAlpha(int alpha) {
    alpha_ = alpha;
    layers_.SetLayer0Quad(kPageSize, kPageSize, PageColour(alpha_), TextureRect{});
}

void CreditsSequence::FadeIn() {
    if (!FadeStepDue()) return;
    // Alpha goes from 0 to 255 in 85 steps of 3, so at least 85 × 41 = 3485 ms.
    SetPageAlpha(std::min(alpha_ + kAlphaStep, kOpaque));
    if (alpha_ < kOpaque) return;
    phase_ = Phase::Hold;
    if (page_ == 0) StartRoll();
    // The music fades away over the last page.
    if (page_ + 1 == static_cast<int>(list_.pages.size())) StartMusicRamp(0.0f, static_cast<float>(kMusicFadeMs));
}

void CreditsSequence::Hold() {
    // The hold counts from the last fade-in step, the time FadeStepDue stored.
    if (platform::TimeMs() - stepStart_ > kHoldMs) phase_ = Phase::FadeOut;
}

void CreditsSequence::FadeOut() {
    if (!FadeStepDue()) return;
    // The page becomes 0 from above 0, so the next Advance loads the page after it.
    SetPageAlpha(std::max(alpha_ - kAlphaStep, 0));
    if (alpha_ > 0) return;
    ++page_;
    phase_ = Phase::Load;
}

void CreditsSequence::StartRoll() {
    if (list_.captions.empty()) return;
    rolling_ = true;
    // Position 2 shows caption 0 on layer 1 and caption 1 on layer 2.
    rollPosition_ = 2;
    lastRollMove_ = platform::TimeMs();
    ShowCaptionPair();
}

void CreditsSequence::ShowCaptionPair() {
    layers_.SetLayerPictures("", Caption(rollPosition_ - 2), Caption(rollPosition_ - 1));
    // A caption layer is drawn only once it has a picture; the quads are made again for that.
    SetRollQuads();
}

void CreditsSequence::SetRollQuads() {
    layers_.SetLayer1Quad(kRollWidth, kRollHeight, PageColour(kOpaque), TextureRect{});
    layers_.SetLayer2Quad(kRollWidth, kRollHeight, PageColour(kOpaque), TextureRect{});
}

void CreditsSequence::Roll() {
    const uint32_t now = platform::TimeMs();
    if (now - lastRollMove_ <= kRollStepMs) return;
    lastRollMove_ = now;
    float y = layers_.LayerY(1) + kRollStepPixels;
    // Past 3000, layer 1 jumps back 2048 and takes the next pair. At y 3001 it moves to 953, where
    // layer 2 had caption 1, and now shows caption 1 there itself. Swapping stops once the
    // position reaches the caption count.
    if (y > kRollSwapHeight && rollPosition_ < static_cast<int>(list_.captions.size())) {
        ++rollPosition_;
        y -= kRollHeight;
        ShowCaptionPair();
    }
    layers_.SetLayerPosition(1, 0, y);
    layers_.SetLayerPosition(2, 0, y - kRollHeight);
}

void CreditsSequence::Draw(gfx::Device& device) { layers_.DrawLayers(device); }

void CreditsSequence::OnDeviceCreated(gfx::Device& device) {
    // After the last page the page layer gets an empty name.
    const std::string page = page_ < static_cast<int>(list_.pages.size()) ? DataName(list_.pages[page_]) : "";
    const std::string first = rolling_ ? Caption(rollPosition_ - 2) : "";
    const std::string second = rolling_ ? Caption(rollPosition_ - 1) : "";
    RestoreLayers(layers_, device, page, first, second);
}

void CreditsSequence::OnDeviceDestroyed() { layers_.OnDeviceDestroyed(); }

std::unique_ptr<CreditsSequence> CreateCredits() {
    CreditsList list;
    // A file that cannot be read leaves the list empty; each parse problem is logged with the file
    // name.
    if (const std::optional<platform::Bytes> bytes = ReadSequenceData(kCreditsListFile)) {
        CreditsListReadResult read = ParseCreditsList(*bytes);
        for (const std::string& problem : read.problems) platform::LogWarning(std::string(kCreditsListFile) + ": " + problem);
        list = std::move(read.list);
    }
    return std::make_unique<CreditsSequence>(g_pDevice, g_DataDir, std::move(list));
}

void StepAndDrawCredits(gfx::Device& device) {
    if (!g_pCredits) return;
    g_pCredits->Advance();
    g_pCredits->Draw(device);
    // The final frame is drawn before LeaveCredits destroys the sequence.
    if (g_pCredits->Ended()) LeaveCredits();
}

void LeaveCredits() {
    // MusicRaised is read before the reset destroys the sequence.
    const bool raised = g_pCredits && g_pCredits->MusicRaised();
    g_pCredits.reset();
    g_GameStage = Game_Title;
    // Integer halving undoes the doubling: 2500 → 5000 → 2500.
    if (raised) g_MusicVolume /= 2;
    CancelMusicRamp();
    SwitchMusic(kTitleMusic);
}
