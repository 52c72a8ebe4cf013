/*
 * Plays the new-game comic. ParseComicTimeline turns the comic text into header names and a list
 * of steps. CreateIntroComic reads that file, starts the fade to black and builds the IntroComic,
 * and StepAndDrawIntroComic drives it once a frame. Advance moves step_ from the start state to
 * the chapter state, then through the timeline indices to the end marker. Each timeline step waits
 * on time or on a silent channel, then Run changes the picture layers or the audio channels.
 * pictures_ keeps each layer's full picture name so OnDeviceCreated can pass them to
 * RestoreLayers.
 */
#include "media/IntroComic.h"

#include <charconv>
#include <optional>

#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "media/SequenceData.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

std::unique_ptr<IntroComic> g_pIntroComic;
std::function<bool()> g_AbortStoryComic;

namespace {

// The lambda drops the running comic; it is handed to a ResetRegistration.
const ResetRegistration kComicReset([] { g_pIntroComic.reset(); });

// Audio channels 0 to 3, the ones Channel maps; sound, stop and end:N arguments are range-checked
// against this.
constexpr int kChannels = 4;
constexpr gfx::Color kWhite = 0x00FFFFFF;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Alpha goes into the top byte above white RGB: White(128) is 0x80FFFFFF, and White(0) keeps the
// colour white with alpha 0.
gfx::Color White(int alpha) { return (static_cast<gfx::Color>(alpha) << 24) | kWhite; }

// Null for any number outside 0..3 or a player that is not made; every caller checks for null and
// then skips the channel.
CAudioPlay* Channel(int channel) {
    switch (channel) {
        case 0: return g_pAudio0.get();
        case 1: return g_pAudio1.get();
        case 2: return g_pAudio2.get();
        case 3: return g_pAudio3.get();
        default: return nullptr;
    }
}

// Reads the arguments of one timeline entry word by word; any word that is missing or not a
// number fails the whole entry.
class Arguments {
public:
    explicit Arguments(std::string_view text) : rest_(text) {}

    // The next word is consumed even when it fails, so a failed entry is abandoned, not retried.
    template <class T>
    bool Number(T& value, T low, T high) {
        const auto [word, rest] = SplitFirstWord(rest_);
        rest_ = rest;
        T parsed{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
        // The whole word must parse and lie in [low, high]: "12x" stops at 'x' and fails, and "-1"
        // for a layer fails the range.
        if (word.empty() || error != std::errc{} || end != word.data() + word.size() || parsed < low || parsed > high) {
            return false;
        }
        value = parsed;
        return true;
    }
    // What is left is a file name (names may hold spaces).
    bool File(std::string& file) {
        file = rest_;
        rest_ = {};
        return !file.empty();
    }
    // Used to reject trailing words, e.g. "hide 1 2" fails because "2" is left.
    bool Done() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

// A channel wait leaves waitMs at 0 and a timed wait leaves waitChannel at -1, which is how
// WaitOver tells them apart. "end:3" waits on channel 3 and "1500" waits 1.5 s, while "end:4" or
// more than 3600000 ms fails.
bool ParseWait(std::string_view word, ComicStep& step) {
    constexpr std::string_view kChannelEnd = "end:";
    if (word.starts_with(kChannelEnd)) {
        Arguments channel(word.substr(kChannelEnd.size()));
        return channel.Number(step.waitChannel, 0, kChannels - 1) && channel.Done();
    }
    Arguments milliseconds(word);
    return milliseconds.Number(step.waitMs, 0, 3600000) && milliseconds.Done();
}

// Nine numbers are required in order, then an optional alpha; without it alpha keeps ComicStep's
// default 255. Positions and texture coordinates are limited to ±100000, sizes to 0..8192.
bool ParsePanel(Arguments& args, ComicStep& step) {
    constexpr float kFar = 100000;
    constexpr int kLargest = 8192;
    TextureRect& r = step.rect;
    if (!args.Number(step.layer, 0, PictureSequence::kLayers - 1) || !args.Number(step.x, -kFar, kFar) ||
        !args.Number(step.y, -kFar, kFar) || !args.Number(step.width, 0, kLargest) ||
        !args.Number(step.height, 0, kLargest) || !args.Number(r.uLeft, -kFar, kFar) ||
        !args.Number(r.vTop, -kFar, kFar) || !args.Number(r.uRight, -kFar, kFar) ||
        !args.Number(r.vBottom, -kFar, kFar)) {
        return false;
    }
    return args.Done() || (args.Number(step.alpha, 0, 255) && args.Done());
}

// The action and its arguments; false when they do not fit the action.
bool ParseAction(std::string_view action, Arguments& args, ComicStep& step) {
    using Action = ComicStep::Action;
    constexpr int kLastLayer = PictureSequence::kLayers - 1;
    if (action == "none") {
        step.action = Action::None;
        return args.Done();
    }
    if (action == "page") {
        step.action = Action::Page;
        return args.File(step.file);
    }
    if (action == "picture") {
        step.action = Action::Picture;
        return args.Number(step.layer, 0, kLastLayer) && args.File(step.file);
    }
    if (action == "panel") {
        step.action = Action::Panel;
        return ParsePanel(args, step);
    }
    if (action == "hide") {
        step.action = Action::Hide;
        return args.Number(step.layer, 0, kLastLayer) && args.Done();
    }
    if (action == "sound") {
        step.action = Action::Sound;
        // For sound and stop the layer field holds the channel number, so it is checked against
        // the four channels, not the layers.
        return args.Number(step.layer, 0, kChannels - 1) && args.File(step.file);
    }
    if (action == "stop") {
        step.action = Action::Stop;
        return args.Number(step.layer, 0, kChannels - 1) && args.Done();
    }
    // An unknown or missing action word rejects the step.
    return false;
}

// The first word is the wait, the second the action, the rest its arguments. For example, "end:1
// hide 2" waits until channel 1 is silent, then hides layer 2.
std::optional<ComicStep> ParseStep(std::string_view text) {
    const auto [wait, afterWait] = SplitFirstWord(text);
    const auto [action, arguments] = SplitFirstWord(afterWait);
    ComicStep step;
    Arguments args(arguments);
    if (!ParseWait(wait, step) || !ParseAction(action, args, step)) return std::nullopt;
    return step;
}

}  // namespace

ComicTimelineReadResult ParseComicTimeline(std::span<const uint8_t> bytes) {
    ComicTimelineReadResult result;
    ComicTimeline& timeline = result.timeline;
    // Only the first step past the limit is reported; later extra steps are dropped without a
    // message.
    bool tooLong = false;
    ForEachSequenceDataEntry(bytes, [&](int line, std::string_view keyword, std::string_view rest) {
        auto problem = [&result, line](const char* what, std::string_view text) {
            result.problems.push_back(
                platform::Format("line %d: %s \"%.*s\"", line, what, static_cast<int>(text.size()), text.data()));
        };
        if (keyword == "step") {
            const std::optional<ComicStep> step = ParseStep(rest);
            if (!step) {
                problem("the step cannot be read:", rest);
            } else if (timeline.steps.size() < static_cast<size_t>(IntroComic::kMaxSteps)) {
                timeline.steps.push_back(*step);
            } else if (!tooLong) {
                tooLong = true;
                problem("the comic has more steps than its end step allows; left out from", rest);
            }
            return;
        }
        // A repeated header line replaces the earlier value; an unknown keyword or a header with
        // no name is reported and changes nothing.
        std::string* header = keyword == "chapter"     ? &timeline.chapter
                              : keyword == "voice"     ? &timeline.voice
                              : keyword == "firstpage" ? &timeline.firstPage
                              : keyword == "music"     ? &timeline.music
                                                       : nullptr;
        if (!header) {
            problem("unknown entry", keyword);
        } else if (rest.empty()) {
            problem("names no file:", keyword);
        } else {
            *header = rest;
        }
    });
    return result;
}

IntroComic::IntroComic(gfx::Device* device, std::filesystem::path dataDirectory, ComicTimeline timeline)
    : layers_(device), dataDirectory_(std::move(dataDirectory)), timeline_(std::move(timeline)) {
    SetPicture(0, timeline_.chapter);
    // The chapter picture is there from the start but shows only once the screen is black.
    layers_.SetLayer0Quad(kScreenWidth, kScreenHeight, White(0), TextureRect{});
}

// An empty name stays empty instead of becoming the bare data directory, so Play can skip it.
std::string IntroComic::DataName(const std::string& name) const {
    return name.empty() ? std::string() : (dataDirectory_ / name).string();
}

// Only the named layer's slot in names is filled and the other two are passed empty, while
// pictures_ keeps every layer's last name.
void IntroComic::SetPicture(int layer, const std::string& file) {
    std::array<std::string, PictureSequence::kLayers> names;
    names[layer] = pictures_[layer] = DataName(file);
    layers_.SetLayerPictures(names[0], names[1], names[2]);
}

void IntroComic::Play(int channel, const std::string& file) {
    CAudioPlay* sound = Channel(channel);
    if (!sound || file.empty()) return;
    // The volume is set only after loading and starting both succeed; a failure is logged and the
    // volume is left as it was.
    if (!sound->PlayFile(DataName(file)) || !sound->Play()) {
        platform::LogWarning("AudioPlay: Play failed for " + file);
        return;
    }
    // Channel 0 follows the music volume; channels 1 to 3 follow the sound volume.
    sound->SetVolume(channel == 0 ? MusicChannelVolume() : g_SoundVolume);
}

void IntroComic::Advance() {
    // Waits rely on unsigned wrap-around: with stepStart_ = 4294967000 and now = 700, now -
    // stepStart_ is 996, so a wrapping clock still times correctly.
    const uint32_t now = platform::TimeMs();
    // Nothing happens until the fade started by CreateIntroComic reaches kFadeOutFinished.
    if (step_ == kStartStep) {
        if (GetFade().FadeState() == kFadeOutFinished) StartChapter();
    } else if (step_ == kChapterStep) {
        if (now - stepStart_ >= kChapterMs) ShowFirstPage();
    } else if (step_ >= 0 && step_ < kEndStep) {
        // An empty timeline ends on the first Advance after the first page is shown.
        if (step_ >= static_cast<int>(timeline_.steps.size())) {
            step_ = kEndStep;
            return;
        }
        const ComicStep& step = timeline_.steps[step_];
        // A step still waiting is tried again next frame. At most one step runs per frame, so
        // zero-wait steps still take a frame each.
        if (!WaitOver(step)) return;
        Run(step);
        ++step_;
        // The next step's wait counts from when this step ran, not from when it became due.
        stepStart_ = now;
        // Setting the end here lets StepAndDrawIntroComic finish in the same frame the last step
        // runs.
        if (step_ == static_cast<int>(timeline_.steps.size())) step_ = kEndStep;
    }
}

// Makes the full-screen chapter quad opaque and clears layer 1, so only the chapter picture shows
// while the fade-in runs.
void IntroComic::StartChapter() {
    GetFade().FadeIn(kFadeInMs);
    Play(1, timeline_.voice);
    layers_.SetLayer0Quad(kScreenWidth, kScreenHeight, White(255), TextureRect{});
    layers_.ClearLayerQuad(1);
    stepStart_ = platform::TimeMs();
    step_ = kChapterStep;
}

// Layers 0 and 1 both take the first page and 2048-square quads, and layer 2's name is emptied.
// Timeline step 0 starts its wait from now.
void IntroComic::ShowFirstPage() {
    pictures_[0] = pictures_[1] = DataName(timeline_.firstPage);
    layers_.SetLayerPictures(pictures_[0], pictures_[1], "");
    layers_.SetLayer0Quad(kPageSize, kPageSize, White(255), TextureRect{});
    layers_.SetLayer1Quad(kPageSize, kPageSize, White(255), TextureRect{});
    stepStart_ = platform::TimeMs();
    step_ = 0;
}

// A missing player counts as silent, so an end:N wait never blocks on a channel that is not made.
bool IntroComic::WaitOver(const ComicStep& step) const {
    if (step.waitChannel >= 0) {
        const CAudioPlay* channel = Channel(step.waitChannel);
        return !channel || !channel->IsPlaying();
    }
    return platform::TimeMs() - stepStart_ >= static_cast<uint32_t>(step.waitMs);
}

void IntroComic::Run(const ComicStep& step) {
    using Action = ComicStep::Action;
    switch (step.action) {
        case Action::None: break;
        // Unlike ShowFirstPage, a page step only swaps pictures; the layers keep their current
        // quads and positions.
        case Action::Page:
            pictures_[0] = pictures_[1] = DataName(step.file);
            layers_.SetLayerPictures(pictures_[0], pictures_[1], "");
            break;
        case Action::Picture: SetPicture(step.layer, step.file); break;
        // Each layer has its own quad setter, so the layer number picks one, and the position goes
        // to the same layer.
        case Action::Panel: {
            const gfx::Color colour = White(step.alpha);
            if (step.layer == 0) layers_.SetLayer0Quad(step.width, step.height, colour, step.rect);
            if (step.layer == 1) layers_.SetLayer1Quad(step.width, step.height, colour, step.rect);
            if (step.layer == 2) layers_.SetLayer2Quad(step.width, step.height, colour, step.rect);
            layers_.SetLayerPosition(step.layer, step.x, step.y);
            break;
        }
        case Action::Hide: layers_.ClearLayerQuad(step.layer); break;
        case Action::Sound: Play(step.layer, step.file); break;
        case Action::Stop:
            if (CAudioPlay* channel = Channel(step.layer)) channel->Stop();
            break;
    }
}

// Calls after the end do nothing, so the channels are stopped once.
void IntroComic::JumpToEnd() {
    if (step_ >= kEndStep) return;
    step_ = kEndStep;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (CAudioPlay* sound = Channel(channel)) sound->Stop();
    }
}

void IntroComic::Draw(gfx::Device& device) { layers_.DrawLayers(device); }

// pictures_ holds the full names last given to each layer, so a new device gets the same pictures
// back.
void IntroComic::OnDeviceCreated(gfx::Device& device) {
    RestoreLayers(layers_, device, pictures_[0], pictures_[1], pictures_[2]);
}

void IntroComic::OnDeviceDestroyed() { layers_.OnDeviceDestroyed(); }

std::unique_ptr<IntroComic> CreateIntroComic() {
    ComicTimeline timeline;
    // A file that cannot be read leaves the timeline empty; each parse problem is logged with the
    // file name.
    if (const std::optional<platform::Bytes> bytes = ReadSequenceData(kComicTimelineFile)) {
        ComicTimelineReadResult read = ParseComicTimeline(*bytes);
        for (const std::string& problem : read.problems) platform::LogWarning(std::string(kComicTimelineFile) + ": " + problem);
        timeline = std::move(read.timeline);
    }
    CFade& fade = GetFade();
    // A fade to black starts unless the screen is already black or a fade-out is running, so a
    // running fade is not restarted.
    if (fade.FadeState() != kFadeOutFinished && !(fade.Running() && fade.GetMode() == CFade::kFadingOut)) {
        fade.FadeOut(IntroComic::kFadeOutMs);
    }
    return std::make_unique<IntroComic>(g_pDevice, g_DataDir, std::move(timeline));
}

// Draw comes before the end check, so the frame that reaches kEndStep is still drawn. Then the
// comic is destroyed and the stage moves to loading the game.
void StepAndDrawIntroComic(gfx::Device& device) {
    if (!g_pIntroComic) return;
    g_pIntroComic->Advance();
    g_pIntroComic->Draw(device);
    if (!g_pIntroComic->Finished()) return;
    g_pIntroComic.reset();
    g_GameStage = Game_LoadGame;
}
