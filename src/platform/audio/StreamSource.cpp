/*
 * Plays sound that arrives in pieces, through one OpenAL source with a queue of buffers. The
 * constructor checks the format and gets the device and the source. Queue uploads each piece into
 * a recycled or new buffer, appends it to the source's queue and records its frame count in
 * queued_. ReclaimPlayedChunks, run from Queue and the frame queries, takes finished buffers off
 * the source, adds their frames to playedFrames_ and keeps the buffers for reuse. Play sets
 * playRequested_ so that Queue can restart a source that ran dry. Stop returns every buffer to the
 * spares and resets the played count.
 */
#include "platform/audio/StreamSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/Device.h"
#include "platform/sys/Log.h"

namespace audio {

StreamSource::StreamSource(int samplesPerSecond, int channels)
    : samplesPerSecond_(samplesPerSecond), channels_(channels) {
    // A rejected format leaves source_ at 0, so every later call does nothing and HasDevice is
    // false.
    if ((channels != 1 && channels != 2) || samplesPerSecond <= 0) {
        platform::LogError(platform::Format("audio: a stream of %d channels at %d Hz cannot be played", channels,
                                            samplesPerSecond));
        return;
    }
    device_ = AcquireDevice();
    if (!device_) return;
    alGetError();
    alGenSources(1, &source_);
    if (ReportAlError("alGenSources")) {
        // Back to the no-device state: source_ of 0 makes the destructor and the other methods
        // skip OpenAL, and the device is released.
        source_ = 0;
        device_.reset();
        return;
    }
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    if (channels == 2 && device_->HasDirectChannels()) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

StreamSource::~StreamSource() {
    if (!source_) return;
    alSourceStop(source_);
    // The source lets go of its queued buffers first, so that those buffers can be deleted below.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    for (const Chunk& chunk : queued_) alDeleteBuffers(1, &chunk.buffer);
    if (!spareBuffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(spareBuffers_.size()), spareBuffers_.data());
}

bool StreamSource::Queue(std::span<const int16_t> interleaved) {
    std::lock_guard lock(mutex_);
    if (!source_) return false;
    // Integer division drops a trailing partial frame. Example: 5 stereo samples give 2 frames,
    // and only 4 samples are uploaded.
    const uint64_t frames = interleaved.size() / static_cast<size_t>(channels_);
    if (frames == 0) return true;
    // Reclaiming first turns finished buffers into spares, so a long stream reuses a few buffers.
    ReclaimPlayedChunks();

    alGetError();
    unsigned buffer = 0;
    if (spareBuffers_.empty()) {
        alGenBuffers(1, &buffer);
        if (ReportAlError("alGenBuffers")) return false;
    } else {
        buffer = spareBuffers_.back();
        spareBuffers_.pop_back();
    }
    alBufferData(buffer, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, interleaved.data(),
                 static_cast<ALsizei>(frames * static_cast<uint64_t>(channels_) * sizeof(int16_t)), samplesPerSecond_);
    bool refused = ReportAlError("alBufferData");
    if (!refused) {
        alSourceQueueBuffers(source_, 1, &buffer);
        refused = ReportAlError("alSourceQueueBuffers");
    }
    if (refused) {
        // The refused buffer is kept as a spare, not lost.
        spareBuffers_.push_back(buffer);
        return false;
    }
    queued_.push_back({buffer, frames});

    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Restarts a source that stopped after its last buffer, or one whose Play came while the queue
    // was empty.
    if (playRequested_ && state != AL_PLAYING) alSourcePlay(source_);
    return true;
}

void StreamSource::Play() {
    std::lock_guard lock(mutex_);
    if (!source_) return;
    playRequested_ = true;
    // With nothing queued, the request is only recorded, and the first Queue starts playback.
    if (!queued_.empty()) alSourcePlay(source_);
}

void StreamSource::Stop() {
    std::lock_guard lock(mutex_);
    if (!source_) return;
    playRequested_ = false;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    // A stopped source would count the next chunks as played before they are heard.
    alSourceRewind(source_);
    // Every buffer is detached by now, so all of them become spares.
    for (const Chunk& chunk : queued_) spareBuffers_.push_back(chunk.buffer);
    queued_.clear();
    playedFrames_ = 0;
}

void StreamSource::SetVolume(long hundredthsOfDb) {
    std::lock_guard lock(mutex_);
    if (source_) alSourcef(source_, AL_GAIN, GainFromHundredthsOfDb(hundredthsOfDb));
}

uint64_t StreamSource::QueuedFrames() {
    std::lock_guard lock(mutex_);
    if (!source_) return 0;
    ReclaimPlayedChunks();
    uint64_t frames = 0;
    for (const Chunk& chunk : queued_) frames += chunk.frames;
    // Example: chunks of 1024 and 1024 frames with an offset of 300 leave 1748 queued. The min
    // keeps the result from going below 0.
    return frames - std::min(frames, FramesIntoCurrentChunk());
}

uint64_t StreamSource::PlayedFrames() {
    std::lock_guard lock(mutex_);
    if (!source_) return 0;
    ReclaimPlayedChunks();
    // Example: 4096 frames reclaimed plus an offset of 300 give 4396 played.
    return playedFrames_ + FramesIntoCurrentChunk();
}

double StreamSource::PlayedSeconds() {
    const uint64_t frames = PlayedFrames();
    // Returns 0 without a device, which also avoids dividing by the rate of a rejected format.
    return HasDevice() ? static_cast<double>(frames) / samplesPerSecond_ : 0.0;
}

void StreamSource::ReclaimPlayedChunks() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL unqueues oldest first, so each buffer matches the front of queued_. Its frames move
    // into the played count.
    for (; processed > 0 && !queued_.empty(); --processed) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        playedFrames_ += queued_.front().frames;
        queued_.pop_front();
        spareBuffers_.push_back(buffer);
    }
}

uint64_t StreamSource::FramesIntoCurrentChunk() const {
    if (queued_.empty()) return 0;
    ALint offset = 0;
    // Callers reclaim first, so the offset counts from the oldest chunk still queued.
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return static_cast<uint64_t>(std::max(offset, 0));
}

}  // namespace audio
