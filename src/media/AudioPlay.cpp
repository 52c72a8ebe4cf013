/*
 * Holds the four process-wide sound channels, the music state that save files record, and the
 * volume settings, and implements CAudioPlay, which wraps at most one loaded sound plus a lip-sync
 * timeline stepped against the play position. The lip-motion player and the music-replaced
 * listener live in function-local statics that the Set functions swap in, handing back the
 * previous one. PlayFile records the music name only when the channel is g_pAudio0.
 * ResolveMediaPath maps data paths onto real files for Load and LoadLipSync.
 */
#include "media/AudioPlay.h"

#include "platform/audio/Device.h"
#include "platform/audio/Sound.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace {

// 2500 plays at 2500 − 3000 = −500 hundredths of a decibel, that is −5 dB.
constexpr int kStartVolumeSetting = 2500;
// The device volume of a setting: full volume at 3000.
constexpr long kFullVolumeSetting = 3000;
// The shape a closing mouth takes, and how long it takes.
constexpr std::string_view kClosedMouthSuffix = "_lip10";
constexpr double kMouthCloseSeconds = 0.5;

}  // namespace

std::unique_ptr<CAudioPlay> g_pAudio0;
std::unique_ptr<CAudioPlay> g_pAudio1;
std::unique_ptr<CAudioPlay> g_pAudio2;
std::unique_ptr<CAudioPlay> g_pAudio3;

std::string g_CurrentMusic;
int g_MusicPlaying = 0;

int g_MusicVolume = kStartVolumeSetting;
int g_SoundVolume = kStartVolumeSetting;
float g_MusicFactor = 1.0f;

namespace {

// A function-local static is built on its first call, so the player exists whenever another file's
// code first asks for it.
LipMotionPlayer& LipPlayer() {
    static LipMotionPlayer player;
    return player;
}

std::function<void()>& MusicReplacedListener() {
    static std::function<void()> listener;
    return listener;
}

}  // namespace

CAudioPlay::CAudioPlay() = default;

CAudioPlay::~CAudioPlay() { Release(); }

bool CAudioPlay::Initialize() { return audio::AcquireDevice() != nullptr; }

bool CAudioPlay::Load(const std::string& path) {
    // Dropping the old sound first means a failed load leaves the channel silent: Play and
    // IsPlaying then return false.
    sound_.reset();
    const auto resolved = ResolveMediaPath(path);
    if (!resolved) {
        platform::LogWarning("AudioPlay: Create failed: the sound file name " + path + " is refused");
        return false;
    }
    sound_ = audio::Sound::Load(*resolved);
    return sound_ != nullptr;
}

bool CAudioPlay::PlayFile(const std::string& path) {
    currentFile_.clear();
    // The name and the playing flag change and the listener runs before loading, so they hold even
    // when Load then fails.
    if (IsMusicChannel()) {
        g_CurrentMusic = FileNameOf(path);
        g_MusicPlaying = 1;
        if (MusicReplacedListener()) MusicReplacedListener()();
    }
    return Load(path);
}

bool CAudioPlay::Play(uint32_t flags) { return sound_ && sound_->Play((flags & kPlayLooping) != 0); }

void CAudioPlay::Stop() {
    if (sound_) sound_->Stop();
    currentFile_.clear();
    lipSync_.clear();
    lastLipMotion_.clear();
    // Stop leaves speaker_ as it is, so the mouth that closes is that of the last lip-sync file
    // that had entries.
    if (!speaker_.empty() && LipPlayer()) {
        LipPlayer()(speaker_, speaker_ + std::string(kClosedMouthSuffix), kMouthCloseSeconds);
    }
}

bool CAudioPlay::IsPlaying() const { return sound_ && sound_->IsPlaying(); }

void CAudioPlay::SetVolume(int setting) {
    // Setting 2500 gives −500 and 3000 gives 0; a doubled 5000 would pass +2000.
    if (sound_) sound_->SetVolume(static_cast<long>(setting) - kFullVolumeSetting);
}

long CAudioPlay::GetVolume() const { return sound_ ? sound_->Volume() : 0; }

double CAudioPlay::GetPosition() const { return sound_ ? sound_->PositionSeconds() : 0.0; }

void CAudioPlay::LoadLipSync(const std::string& path) {
    lipSync_.clear();
    lastLipMotion_.clear();
    const auto resolved = ResolveMediaPath(path);
    // A refused name, an unreadable file or one without entries leaves the entries empty and the
    // speaker unchanged.
    std::optional<LipSyncTrack> track = resolved ? ReadLipSyncFile(*resolved) : std::nullopt;
    if (!track || track->entries.empty()) return;
    lipSync_ = std::move(track->entries);
    speaker_ = std::move(track->speaker);
}

void CAudioPlay::Release() { sound_.reset(); }

std::optional<LipSyncEntry> CAudioPlay::NextLipMotion() {
    // Seconds become milliseconds; lastLipMotion_ is cleared by Stop and LoadLipSync.
    return LipSyncStep(lipSync_, GetPosition() * 1000.0, lastLipMotion_);
}

const audio::WaveFormat* CAudioPlay::Format() const { return sound_ ? &sound_->Format() : nullptr; }

uint64_t CAudioPlay::BufferSize() const { return sound_ ? sound_->SizeBytes() : 0; }

bool CAudioPlay::IsMusicChannel() const { return g_pAudio0 && g_pAudio0.get() == this; }

LipMotionPlayer SetLipMotionPlayer(LipMotionPlayer player) {
    std::swap(LipPlayer(), player);
    return player;
}

std::function<void()> SetMusicReplacedListener(std::function<void()> listener) {
    std::swap(MusicReplacedListener(), listener);
    return listener;
}

std::optional<std::filesystem::path> ResolveMediaPath(std::string_view fullPath) {
    namespace fs = std::filesystem;
    const std::string text(fullPath);
    std::error_code error;
    // The error_code overloads make a filesystem error count as "not there" instead of throwing.
    if (fs::exists(text, error)) return fs::path(text);
    // Walks the '/' positions from the last back to the first; for "/d/Sound/BGM/t.wav" with no
    // "/d/Sound/BGM" but a "/d/Sound", it resolves "BGM/t.wav" in "/d/Sound". A slash at 0 means
    // the root.
    for (size_t slash = text.rfind('/'); slash != std::string::npos;
         slash = slash == 0 ? std::string::npos : text.rfind('/', slash - 1)) {
        const fs::path folder = slash == 0 ? fs::path("/") : fs::path(text.substr(0, slash));
        if (fs::is_directory(folder, error)) return platform::ResolvePath(folder, text.substr(slash + 1));
    }
    // With no existing folder in the path, the whole text is resolved against the working
    // directory.
    return platform::ResolvePath(".", text);
}

std::string FileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// With a volume of 2500 and a factor of 0.5, the result is 1250.
int MusicChannelVolume() { return static_cast<int>(static_cast<float>(g_MusicVolume) * g_MusicFactor); }

void ResetAudioState() {
    g_pAudio0.reset();
    g_pAudio1.reset();
    g_pAudio2.reset();
    g_pAudio3.reset();
    g_CurrentMusic.clear();
    g_MusicPlaying = 0;
    g_MusicVolume = kStartVolumeSetting;
    g_SoundVolume = kStartVolumeSetting;
    g_MusicFactor = 1.0f;
}
