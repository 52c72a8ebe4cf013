/*
 * Plays one decoded sound from a device buffer. Load reads and decodes a file, and Create wraps
 * the result in a Sound that shares the device; when a device exists, Upload creates the OpenAL
 * buffer and source. Play records whether the game clock was fixed-step at that moment, and
 * IsPlaying and CursorFrames then answer either from the game time since Play or from the source's
 * own state. Under a fixed-step clock a Sound is created even without a device; it has no source
 * and is timed purely by the clock.
 */
#include "platform/audio/Sound.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Device.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

namespace audio {

namespace {

// Game clock seconds, rounded to whole microseconds, so that elapsed-frame arithmetic is done on
// integers.
int64_t GameClockMicros() { return std::llround(platform::GameClock().Seconds() * 1e6); }

// A centred mono source is panned a few decibels down; the same samples on both channels of
// a stereo buffer that bypasses the panner play at the level they were recorded.
std::vector<int16_t> MonoToStereo(const std::vector<int16_t>& mono) {
    // Each mono sample is written to both the left and right slots of a frame, so 1000 mono
    // samples become 2000 stereo ones.
    std::vector<int16_t> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    return stereo;
}

}  // namespace

std::unique_ptr<Sound> Sound::Load(const std::filesystem::path& path) {
    // Returns before reading the file when there is no device and the real clock runs. Create
    // makes the same check again, for callers that pass an already decoded sound.
    if (!AcquireDevice() && !platform::GameClock().IsFixedStep()) return nullptr;
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        platform::LogWarning("AudioPlay: Create failed: cannot open the sound file " + path.string());
        return nullptr;
    }
    std::string error;
    const auto decoded = DecodeSound(*bytes, &error);
    if (!decoded) {
        platform::LogWarning("AudioPlay: Create failed: cannot play the sound file " + path.string() + ": " + error);
        return nullptr;
    }
    return Create(*decoded, path.string());
}

std::unique_ptr<Sound> Sound::Create(const DecodedSound& decoded, const std::string& name) {
    std::shared_ptr<const Device> device = AcquireDevice();
    if (!device && !platform::GameClock().IsFixedStep()) return nullptr;
    std::unique_ptr<Sound> sound(new Sound(std::move(device), decoded.format, decoded.Frames()));
    // With no device (fixed-step clock only) the sound keeps no OpenAL objects. If the upload
    // fails, the unique_ptr destructor deletes whatever buffer or source was already made.
    if (sound->device_ && !sound->Upload(decoded, name)) return nullptr;
    return sound;
}

Sound::Sound(std::shared_ptr<const Device> device, const WaveFormat& format, uint64_t frames)
    : device_(std::move(device)), format_(format), frames_(frames) {}

Sound::~Sound() {
    if (source_) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }
    if (buffer_) alDeleteBuffers(1, &buffer_);
}

bool Sound::Upload(const DecodedSound& decoded, const std::string& name) {
    // Clears any older pending error, so each ReportAlError below sees only errors raised by these
    // calls.
    alGetError();
    // Mono is doubled into stereo only when direct channels exist; otherwise the panned mono
    // buffer is used as it is.
    const bool stereoUpmix = decoded.format.channels == 1 && device_->HasDirectChannels();
    const std::vector<int16_t> upmixed = stereoUpmix ? MonoToStereo(decoded.samples) : std::vector<int16_t>{};
    const std::vector<int16_t>& samples = stereoUpmix ? upmixed : decoded.samples;
    const bool stereo = stereoUpmix || decoded.format.channels == 2;

    alGenBuffers(1, &buffer_);
    if (ReportAlError("alGenBuffers")) return false;
    // The size in bytes is the sample count times 2. The rate is the file's own, and the device
    // resamples as needed.
    alBufferData(buffer_, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), decoded.format.samplesPerSecond);
    if (ReportAlError("alBufferData")) {
        platform::LogWarning("AudioPlay: Create failed for " + name);
        return false;
    }
    alGenSources(1, &source_);
    if (ReportAlError("alGenSources")) return false;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    // A relative source at the origin stays centred on the listener, wherever the listener is.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    if (stereo && device_->HasDirectChannels()) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // Applies the stored volume, which is 0 (gain 1.0) for a new sound.
    alSourcef(source_, AL_GAIN, GainFromHundredthsOfDb(volume_));
    return !ReportAlError("alSourcei");
}

bool Sound::Play(bool loop) {
    playing_ = true;
    looping_ = loop;
    // The timing mode is fixed at Play. A change in the clock mode takes effect only at the next
    // Play.
    timedByGameClock_ = platform::GameClock().IsFixedStep();
    playStartMicros_ = GameClockMicros();
    // Without a source, the sound counts as playing only under the fixed-step clock. Under the
    // real clock, IsPlaying then returns false because there is no source.
    if (!source_) return timedByGameClock_;
    alGetError();
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source_);
    if (ReportAlError("alSourcePlay")) {
        playing_ = false;
        return false;
    }
    return true;
}

void Sound::Stop() {
    playing_ = false;
    if (source_) alSourceStop(source_);
}

bool Sound::IsPlaying() const {
    if (!playing_) return false;
    // Example: 44100 frames at 44100 Hz, not looping, stay playing until one second of game time
    // has passed. A sound with 0 frames never counts as playing.
    if (timedByGameClock_) return frames_ > 0 && (looping_ || ClockFramesSincePlay() < frames_);
    if (!source_) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void Sound::SetVolume(long hundredthsOfDb) {
    volume_ = hundredthsOfDb;
    if (source_) alSourcef(source_, AL_GAIN, GainFromHundredthsOfDb(volume_));
}

// Bytes are counted in the file's own block size. A 24-bit stereo sound advances 6 bytes per frame
// even though the device holds 16-bit samples.
uint64_t Sound::CursorBytes() const { return CursorFrames() * static_cast<uint64_t>(format_.BlockAlign()); }

uint64_t Sound::CursorFrames() const {
    if (!playing_ || frames_ == 0) return 0;
    if (timedByGameClock_) {
        const uint64_t elapsed = ClockFramesSincePlay();
        // Example: with 1000 frames and 2500 elapsed, a looping sound is at frame 500 and a
        // one-shot is held at 1000.
        return looping_ ? elapsed % frames_ : std::min(elapsed, frames_);
    }
    if (!source_) return 0;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The device offset is in frames, so upmixed mono still counts its own frames. Negative values
    // count as 0, and the result is capped at the length.
    return std::min(static_cast<uint64_t>(std::max(offset, 0)), frames_);
}

uint64_t Sound::ClockFramesSincePlay() const {
    // A clock reading earlier than the start counts as 0 elapsed.
    const int64_t micros = std::max<int64_t>(0, GameClockMicros() - playStartMicros_);
    // Multiplying before dividing keeps the fraction until the end. Example: 250000 µs at 22050 Hz
    // gives 5512 frames, with the half frame truncated.
    return static_cast<uint64_t>(micros) * static_cast<uint64_t>(format_.samplesPerSecond) / 1000000u;
}

}  // namespace audio
