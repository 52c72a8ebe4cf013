/*
 * SwitchMusic loads and starts pieces on channel 0 and records the loaded name there.
 * ApplyChannelVolumes pushes the settings to all four channels. A single file-scope ramp record is
 * armed by StartMusicRamp and advanced by UpdateMusicRamp once a frame. UpdateMusicRamp changes
 * g_MusicFactor and the music channel's volume, and takes its start time at the first update
 * rather than at the start call.
 */
#include "media/Music.h"

#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

namespace {

struct MusicRamp {
    bool active = false;
    bool startPending = false;
    uint32_t startMs = 0;
    float durationMs = 0;
    float targetFactor = 1;
};

MusicRamp g_MusicRamp;

// The registered reset clears the ramp but, unlike CancelMusicRamp, leaves g_MusicFactor as it is.
const ResetRegistration kRampReset([] { g_MusicRamp = {}; });

bool PlayFromStart(CAudioPlay& channel) {
    if (channel.Play(CAudioPlay::kPlayLooping)) return true;
    platform::LogWarning("AudioPlay: Play failed");
    return false;
}

}  // namespace

bool SwitchMusic(const std::string& fileName) {
    if (!g_pAudio0) return false;
    CAudioPlay& channel = *g_pAudio0;
    // An empty name never counts as already loaded, so it always goes down the load path.
    if (channel.CurrentFile() == fileName && !fileName.empty()) {
        if (channel.IsPlaying()) return true;
        const bool playing = PlayFromStart(channel);
        channel.SetVolume(MusicChannelVolume());
        return playing;
    }
    const std::string path = (g_DataDir / "Sound" / "BackGroundMusic" / fileName).string();
    if (!channel.PlayFile(path)) {
        // A failed load records an empty name, so the next call with any name reloads.
        channel.SetCurrentFile("");
        return false;
    }
    const bool playing = PlayFromStart(channel);
    channel.SetVolume(MusicChannelVolume());
    // The name is recorded once the load succeeds, whether or not Play did.
    channel.SetCurrentFile(fileName);
    return playing;
}

void ApplyChannelVolumes() {
    if (g_pAudio0) g_pAudio0->SetVolume(MusicChannelVolume());
    for (CAudioPlay* channel : {g_pAudio1.get(), g_pAudio2.get(), g_pAudio3.get()}) {
        if (channel) channel->SetVolume(g_SoundVolume);
    }
}

void StartMusicRamp(float targetFactor, float durationMs) {
    g_MusicRamp.targetFactor = targetFactor;
    g_MusicRamp.durationMs = durationMs;
    g_MusicRamp.active = true;
    g_MusicRamp.startPending = true;
}

bool MusicRampActive() { return g_MusicRamp.active; }

void CancelMusicRamp() {
    g_MusicRamp = {};
    g_MusicFactor = 1.0f;
}

void UpdateMusicRamp() {
    MusicRamp& ramp = g_MusicRamp;
    if (!ramp.active) return;
    const uint32_t now = platform::TimeMs();
    if (ramp.startPending) {
        ramp.startPending = false;
        ramp.startMs = now;
    }
    // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond clock.
    const float elapsed = static_cast<float>(now - ramp.startMs);
    // A duration of 0 or less ends the ramp on its first update.
    if (elapsed >= ramp.durationMs) {
        ramp.active = false;
        if (ramp.targetFactor != 0) {
            // The final volume uses the target directly; g_MusicFactor keeps its last interpolated
            // value.
            if (g_pAudio0) g_pAudio0->SetVolume(static_cast<int>(static_cast<float>(g_MusicVolume) * ramp.targetFactor));
        } else {
            if (g_pAudio0) g_pAudio0->Stop();
            g_MusicFactor = 1.0f;
        }
        return;
    }
    // Linear from 1 to the target. Example: target 0.2, duration 1000, elapsed 500 gives 1 + 500 ×
    // (-0.8) / 1000 = 0.6.
    g_MusicFactor = 1.0f + elapsed * (ramp.targetFactor - 1.0f) / ramp.durationMs;
    if (g_pAudio0) g_pAudio0->SetVolume(MusicChannelVolume());
}
