#pragma once
// A movie playing into a texture: a worker thread decodes a few pictures ahead and feeds the
// sound track to a streaming source; pictures reach the texture under the present lock (the
// game's g_PresentMutex), so that no frame is presented half written.
//
// The movie's clock starts at the first Update (its first drawn frame). How the texture
// follows it depends on the game clock:
// - real clock: the worker copies each picture in when its time comes (the main thread does
//   it at Update when the device has no dynamic textures), and the sound plays alongside;
// - fixed-step clock (replays, tests): Update brings the texture to exactly the picture whose
//   time span holds the game time elapsed since the start, waiting for the decoder when it
//   is behind, so every run shows the same pictures. The sound is queued as game time
//   reaches it.
// A picture's span runs from its start to the next one's start (the first one's from 0, the
// last one's to the end of the movie). The movie ends when the elapsed time passes its
// duration.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/video/MovieDecoder.h"
#include "platform/video/MovieTexture.h"

namespace audio {
class StreamSource;
}

namespace video {

struct StreamOptions {
    TextureCaps textureCaps;
    bool playSound = true;
};

class MovieStream {
public:
    // Opens the movie, makes its texture on `device` and shows the first picture in it. Null
    // when the movie cannot be played, with the reason in `failure`. The device and the
    // present lock must outlive the stream.
    static std::unique_ptr<MovieStream> Open(const fs::path& path, gfx::Device& device, std::mutex& presentMutex,
                                             const StreamOptions& options, OpenFailure& failure);
    // Stops the worker, waiting for the picture it may be copying, and releases everything.
    // Safe from the thread that holds the device lock or the present lock.
    ~MovieStream();
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    const MovieInfo& Info() const { return info_; }
    gfx::Texture& Texture() { return texture_->Texture(); }
    const TextureLayout& Layout() const { return texture_->Layout(); }

    // The sound track's source; null when the movie plays silent.
    audio::StreamSource* Sound() { return sound_.get(); }

    // Call before each draw of the texture (see above).
    void Update();
    // Seconds since the first Update; 0 before it.
    double ElapsedSeconds() const;
    bool Ended() const;
    // The index of the picture the texture holds.
    int64_t ShownFrame() const { return shownFrame_.load(); }

private:
    MovieStream(std::unique_ptr<MovieDecoder> decoder, std::unique_ptr<MovieTexture> texture,
                std::mutex& presentMutex, bool playSound);

    void Run();
    bool WantsMorePictures() const;
    void DecodeOne();
    // Takes the pictures whose time has come off the queue and copies the last of them in.
    void ShowDueFrame(double elapsed, bool waitForDecoder);
    void CopyIn(const VideoFrame& frame);
    void QueueDueSound(double elapsed);
    double ElapsedLocked() const;

    const MovieInfo info_;
    const bool fixedStep_;
    std::unique_ptr<MovieDecoder> decoder_;  // the worker's alone once it runs
    std::unique_ptr<MovieTexture> texture_;
    std::unique_ptr<audio::StreamSource> sound_;
    std::mutex& presentMutex_;
    bool workerCopies_;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::deque<VideoFrame> queue_;
    std::vector<AudioChunk> pendingSound_;  // fixed step: decoded, not yet due
    bool decodeEnded_ = false;
    double lastFrameStart_ = 0;
    double soundDecodedUntil_ = 0;
    bool started_ = false;
    double startSeconds_ = 0;
    bool stopping_ = false;

    std::atomic<int64_t> shownFrame_{-1};
    std::thread worker_;
};

}  // namespace video
