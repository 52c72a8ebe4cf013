#pragma once
// A source fed in chunks, for sound that is decoded while it plays (a movie's audio track).
// Chunks are 16-bit interleaved PCM at the rate and channel count given at creation. The
// decoder thread may queue while the main thread asks how far playback is; every call takes
// the source's lock. Without a device the source is silent: Queue refuses the samples and
// every count answers 0, so a caller can fall back to its own clock (HasDevice).
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace audio {

class Device;

class StreamSource {
public:
    StreamSource(int samplesPerSecond, int channels);
    ~StreamSource();
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;

    bool HasDevice() const { return source_ != 0; }
    int SamplesPerSecond() const { return samplesPerSecond_; }
    int Channels() const { return channels_; }

    // Appends a chunk (whole frames only). Once Play was called, playback resumes by itself
    // when it had run dry. False without a device or when the device refused the chunk.
    bool Queue(std::span<const int16_t> interleaved);
    void Play();
    // Stops and drops everything queued; the played count starts again from 0.
    void Stop();
    void SetVolume(long hundredthsOfDb);

    // Frames queued and not yet played, and frames played since the last Stop.
    uint64_t QueuedFrames();
    uint64_t PlayedFrames();
    double PlayedSeconds();

private:
    struct Chunk {
        unsigned buffer;
        uint64_t frames;
    };
    // Takes finished chunks off the source and keeps their buffers for reuse.
    void ReclaimPlayedChunks();
    uint64_t FramesIntoCurrentChunk() const;

    std::mutex mutex_;
    std::shared_ptr<const Device> device_;  // declared first: the AL objects go before it
    int samplesPerSecond_;
    int channels_;
    unsigned source_ = 0;
    std::deque<Chunk> queued_;
    std::vector<unsigned> spareBuffers_;
    uint64_t playedFrames_ = 0;
    bool playRequested_ = false;
};

}  // namespace audio
