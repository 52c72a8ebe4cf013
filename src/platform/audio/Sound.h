#pragma once
// One whole sound file held in a device buffer and played on its own source: the game's
// "static secondary buffer". Volumes are in hundredths of a decibel (0 is full volume).
//
// Timing has two sources of truth. Under the real clock the device says where playback is
// and whether it still runs; without a device nothing plays. Under a fixed-step game clock
// (replays, tests) the game clock says it, device or not: the position is the game time
// since Play (wrapping when looping, stopping at the length otherwise), so a replay ends
// its sounds on the same frame on every machine.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/audio/SoundFile.h"

namespace audio {

class Device;

class Sound {
public:
    // Decodes the file into a new sound. nullptr when the file cannot be read or decoded
    // (logged with its path), and, quietly, under the real clock when there is no device.
    static std::unique_ptr<Sound> Load(const std::filesystem::path& path);
    // The same for a sound already decoded; `name` is used in messages.
    static std::unique_ptr<Sound> Create(const DecodedSound& decoded, const std::string& name);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts from the beginning, also when already playing. False when the device refused.
    bool Play(bool loop);
    void Stop();
    bool IsPlaying() const;

    void SetVolume(long hundredthsOfDb);
    long Volume() const { return volume_; }

    // The play cursor in bytes of the file's own format, and the same in seconds.
    uint64_t CursorBytes() const;
    double PositionSeconds() const { return SecondsAtCursor(format_, CursorBytes()); }

    const WaveFormat& Format() const { return format_; }
    uint64_t Frames() const { return frames_; }
    uint64_t SizeBytes() const { return frames_ * static_cast<uint64_t>(format_.BlockAlign()); }
    bool HasDevice() const { return device_ != nullptr; }

private:
    Sound(std::shared_ptr<const Device> device, const WaveFormat& format, uint64_t frames);
    bool Upload(const DecodedSound& decoded, const std::string& name);
    uint64_t CursorFrames() const;
    uint64_t ClockFramesSincePlay() const;

    std::shared_ptr<const Device> device_;  // declared first: the AL objects go before it
    unsigned buffer_ = 0;
    unsigned source_ = 0;
    WaveFormat format_;
    uint64_t frames_;
    long volume_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool timedByGameClock_ = false;
    int64_t playStartMicros_ = 0;
};

}  // namespace audio
