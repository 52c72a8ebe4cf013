#include "platform/video/MovieStream.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/audio/StreamSource.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

namespace video {

namespace {

// How long a worker waiting for the present lock sleeps between tries; it looks for a stop
// request in between, so a stream can be deleted by the thread that holds the lock.
constexpr std::chrono::milliseconds kPresentLockRetry{1};
// The longest the worker sleeps before it looks at the clock again.
constexpr double kLongestSleepSeconds = 0.05;
// Pictures decoded ahead: a few always, more while the sound needs them, so that the sound
// track stays this far ahead of the clock where a file lays it out later than the pictures,
// but never more than this many bytes of pictures.
constexpr size_t kFramesAhead = 6;
constexpr double kSoundAheadSeconds = 0.5;
constexpr size_t kMostBytesAhead = 48u << 20;

}  // namespace

std::unique_ptr<MovieStream> MovieStream::Open(const fs::path& path, gfx::Device& device, std::mutex& presentMutex,
                                               const StreamOptions& options, OpenFailure& failure) {
    failure = {};
    auto decoder = MovieDecoder::Open(path, {.decodeAudio = options.playSound}, &failure);
    if (!decoder) return nullptr;
    const MovieInfo& info = decoder->Info();
    auto texture = MovieTexture::Create(device, info.width, info.height, options.textureCaps, failure);
    if (!texture) return nullptr;
    return std::unique_ptr<MovieStream>(
        new MovieStream(std::move(decoder), std::move(texture), presentMutex, options.playSound));
}

MovieStream::MovieStream(std::unique_ptr<MovieDecoder> decoder, std::unique_ptr<MovieTexture> texture,
                         std::mutex& presentMutex, bool playSound)
    : info_(decoder->Info()),
      fixedStep_(platform::GameClock().IsFixedStep()),
      decoder_(std::move(decoder)),
      texture_(std::move(texture)),
      presentMutex_(presentMutex),
      workerCopies_(!fixedStep_ && texture_->IsDynamic()) {
    if (playSound && info_.hasAudio) sound_ = std::make_unique<audio::StreamSource>(info_.audioSamplesPerSecond, 2);
    // The first picture is in the texture before the first draw; the worker starts with the
    // second.
    DecodeOne();
    if (!queue_.empty()) {
        CopyIn(queue_.front());
        queue_.pop_front();
    }
    worker_ = std::thread(&MovieStream::Run, this);
}

MovieStream::~MovieStream() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// A picture whose time has come goes in first; then the worker decodes ahead, or sleeps
// until the next picture is due or something changes.
void MovieStream::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::optional<double> delay;
        if (workerCopies_ && started_ && !queue_.empty()) delay = queue_.front().startSeconds - ElapsedLocked();
        if (delay && *delay <= 0) {
            const double elapsed = ElapsedLocked();
            lock.unlock();
            ShowDueFrame(elapsed, false);
            lock.lock();
        } else if (WantsMorePictures()) {
            lock.unlock();
            DecodeOne();
            lock.lock();
        } else if (delay) {
            changed_.wait_for(lock, std::chrono::duration<double>(std::min(*delay, kLongestSleepSeconds)));
        } else {
            changed_.wait(lock);
        }
    }
}

bool MovieStream::WantsMorePictures() const {
    if (decodeEnded_) return false;
    if (queue_.size() < kFramesAhead) return true;
    const size_t frameBytes = static_cast<size_t>(info_.width) * info_.height * 4;
    return sound_ && (queue_.size() + 1) * frameBytes <= kMostBytesAhead &&
           soundDecodedUntil_ < ElapsedLocked() + kSoundAheadSeconds;
}

// Decodes the next picture (and the sound on the way to it) into the queue.
void MovieStream::DecodeOne() {
    VideoFrame frame;
    const bool decoded = decoder_->NextFrame(frame);
    std::vector<AudioChunk> sound = decoder_->TakeAudio();
    if (!decoded && !decoder_->Error().empty()) {
        platform::LogWarning("video: the movie breaks off: " + decoder_->Error());
    }
    if (sound_ && !fixedStep_) {
        for (const AudioChunk& chunk : sound) sound_->Queue(chunk.samples);
    }
    std::lock_guard lock(mutex_);
    for (AudioChunk& chunk : sound) {
        const double seconds = static_cast<double>(chunk.samples.size() / 2) / info_.audioSamplesPerSecond;
        soundDecodedUntil_ = std::max(soundDecodedUntil_, chunk.startSeconds + seconds);
        if (sound_ && fixedStep_) pendingSound_.push_back(std::move(chunk));
    }
    if (decoded) {
        lastFrameStart_ = frame.startSeconds;
        queue_.push_back(std::move(frame));
    } else {
        decodeEnded_ = true;
    }
    changed_.notify_all();
}

void MovieStream::ShowDueFrame(double elapsed, bool waitForDecoder) {
    std::optional<VideoFrame> due;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!queue_.empty() && queue_.front().startSeconds <= elapsed) {
                due = std::move(queue_.front());
                queue_.pop_front();
                changed_.notify_all();
            } else if (waitForDecoder && queue_.empty() && !decodeEnded_ && !stopping_) {
                changed_.wait(lock);
            } else {
                break;
            }
        }
    }
    if (due) CopyIn(*due);
}

void MovieStream::CopyIn(const VideoFrame& frame) {
    std::unique_lock present(presentMutex_, std::defer_lock);
    while (!present.try_lock()) {
        std::unique_lock lock(mutex_);
        if (stopping_) return;
        changed_.wait_for(lock, kPresentLockRetry);
    }
    if (texture_->Copy(frame)) {
        shownFrame_ = frame.index;
    } else {
        platform::LogError(platform::Format("video: picture %lld could not be copied into the movie texture",
                                            static_cast<long long>(frame.index)));
    }
}

void MovieStream::QueueDueSound(double elapsed) {
    std::vector<AudioChunk> due;
    {
        std::lock_guard lock(mutex_);
        const auto firstLater = std::find_if(pendingSound_.begin(), pendingSound_.end(),
                                             [&](const AudioChunk& chunk) { return chunk.startSeconds > elapsed; });
        due.assign(std::make_move_iterator(pendingSound_.begin()), std::make_move_iterator(firstLater));
        pendingSound_.erase(pendingSound_.begin(), firstLater);
    }
    for (const AudioChunk& chunk : due) sound_->Queue(chunk.samples);
}

void MovieStream::Update() {
    bool starting = false;
    {
        std::lock_guard lock(mutex_);
        if (!started_) {
            started_ = starting = true;
            startSeconds_ = platform::GameClock().Seconds();
        }
    }
    // Time has moved: the worker may owe the sound track a few more pictures.
    changed_.notify_all();
    if (starting && sound_) sound_->Play();
    const double elapsed = ElapsedSeconds();
    if (fixedStep_) {
        ShowDueFrame(elapsed, true);
        if (sound_) QueueDueSound(elapsed);
    } else if (!workerCopies_) {
        ShowDueFrame(elapsed, false);
    }
}

double MovieStream::ElapsedSeconds() const {
    std::lock_guard lock(mutex_);
    return ElapsedLocked();
}

double MovieStream::ElapsedLocked() const {
    return started_ ? platform::GameClock().Seconds() - startSeconds_ : 0.0;
}

bool MovieStream::Ended() const {
    std::lock_guard lock(mutex_);
    if (!started_) return false;
    const double elapsed = ElapsedLocked();
    double end = info_.durationSeconds;
    if (end <= 0) {
        // Without a duration the movie lasts until its last picture has had its time.
        if (!decodeEnded_ || !queue_.empty()) return false;
        end = lastFrameStart_ + (info_.framesPerSecond > 0 ? 1.0 / info_.framesPerSecond : 0.0);
    }
    return elapsed > end;
}

}  // namespace video
