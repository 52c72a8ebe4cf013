/*
 * Decodes a movie file with FFmpeg into BGRA pictures and chunks of interleaved 16-bit stereo
 * sound. Open checks the path, opens the container and the video decoder, and opens the sound
 * decoder when it is asked for. It then decodes a first picture, so a file that yields none is
 * refused. After that, NextFrame pulls pictures through Fill, which alternates between taking
 * frames from the decoder and reading packets. Sound packets met on the way are decoded into
 * audioChunks, which TakeAudio hands over; all of this state lives in Impl.
 */
#include "platform/video/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/sys/Log.h"

namespace video {

namespace {

// The largest picture a texture can take on every device we run on.
constexpr int kMaxFrameSide = 8192;
// A file whose packets keep failing this many times in a row is given up on.
constexpr int kMaxFailuresInARow = 64;

// Turns an FFmpeg error code into its message, for the failure texts and the log.
std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg writes its complaints to stderr on its own; they belong in the program's log.
void LogFromFfmpeg(void* object, int level, const char* format, va_list args) {
    // In FFmpeg's levels a larger number is less severe, so only errors and worse pass, and
    // warnings and info are dropped.
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    // Starting at 1 lets av_log_format_line put the name of the reporting component in front of
    // the message.
    int printPrefix = 1;
    av_log_format_line(object, level, format, args, line, sizeof line, &printPrefix);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) platform::LogWarning("ffmpeg: " + text);
}

void RouteFfmpegLog() {
    // call_once installs the callback a single time, however many decoders are opened and from
    // whichever threads.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(LogFromFfmpeg); });
}

// Opens a container on a local file, allowing no protocol but "file" for anything the
// demuxer opens on the movie's behalf (playlists and references inside a file included).
int OpenContainer(const fs::path& path, AVFormatContext** format) {
    AVDictionary* options = nullptr;
    // The whitelist is passed on to the nested opens the demuxer makes, so a reference inside the
    // file cannot reach the network.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix and the absolute path keep a name with a colon in it from being read as
    // another protocol.
    const std::string url = "file:" + fs::absolute(path).string();
    const int result = avformat_open_input(format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    return result;
}

struct FormatCloser {
    // FFmpeg's free functions take a pointer to the pointer and null it, so each deleter passes
    // the address of its own copy.
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct ResamplerFreer {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

}  // namespace

struct MovieDecoder::Impl {
    fs::path path;
    MovieInfo info;
    FormatPtr format;
    CodecPtr video;
    CodecPtr audio;
    int videoStream = -1;
    int audioStream = -1;
    // Example: a container starting at 1.4 s puts its first picture at 0 s.
    double originSeconds = 0;  // the container's start time, subtracted from every timestamp
    // Allocated along with Impl and reused for every read. Open refuses when either allocation
    // failed.
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler;

    // Open leaves its first picture here, so the first NextFrame returns it without decoding.
    std::deque<VideoFrame> ready;  // decoded, not yet given out
    std::vector<AudioChunk> audioChunks;
    // Counts the pictures converted so far and numbers each new one; the first is 0.
    int64_t nextIndex = 0;
    // The start of the last picture, used to keep starts from going back and to place a picture
    // that has no timestamp.
    double lastStart = 0;
    double nextAudioStart = 0;  // where the sound goes on when a chunk comes without a time
    // These three flags follow each other in order: the file has been read to its end, then the
    // empty flush packet has been sent, then the decoder has given everything back, or a run of
    // failures has ended the video.
    bool demuxEnded = false;
    bool videoFlushed = false;
    bool videoDrained = false;
    int failuresInARow = 0;
    // Empty unless NoteFailure gave up on the file.
    std::string error;

    bool OpenStreams(const DecoderOptions& options, OpenFailure& failure);
    bool ReadContainer(OpenFailure& failure);
    bool OpenVideo(OpenFailure& failure);
    void OpenSound();
    bool OpenAudio(const AVCodec& codec);
    bool Fill();
    bool ReceiveVideo();
    void ReadPacket();
    void SendVideo(const AVPacket* packet);
    void DecodeAudio(const AVPacket* packet);
    void NoteFailure(const char* call, int code);
    VideoFrame Convert(const AVFrame& source);
    double SecondsOf(int64_t timestamp, AVRational timeBase) const {
        // Example: timestamp 9000 in a time base of 1/90000 with an origin of 0.05 s gives 0.1 -
        // 0.05 = 0.05 s.
        return static_cast<double>(timestamp) * av_q2d(timeBase) - originSeconds;
    }
};

bool MovieDecoder::Impl::OpenStreams(const DecoderOptions& options, OpenFailure& failure) {
    // The container must be read before a stream can be chosen; sound is opened last and never
    // makes the open fail.
    if (!ReadContainer(failure) || !OpenVideo(failure)) return false;
    if (options.decodeAudio) OpenSound();
    return true;
}

bool MovieDecoder::Impl::ReadContainer(OpenFailure& failure) {
    AVFormatContext* raw = nullptr;
    // A missing file is reported as NotFound; every other open error counts as unreadable.
    if (const int result = OpenContainer(path, &raw); result < 0) {
        failure = {result == AVERROR(ENOENT) ? OpenError::NotFound : OpenError::Unreadable, ErrorText(result)};
        return false;
    }
    // From here `format` owns the context, so it is closed on any later failure.
    format.reset(raw);
    if (const int result = avformat_find_stream_info(format.get(), nullptr); result < 0) {
        failure = {OpenError::Unreadable, ErrorText(result)};
        return false;
    }
    info.container = format->iformat->name;
    // AV_TIME_BASE counts microseconds: a start_time of 1400000 is 1.4 s.
    if (format->start_time != AV_NOPTS_VALUE) originSeconds = static_cast<double>(format->start_time) / AV_TIME_BASE;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        info.durationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    return true;
}

bool MovieDecoder::Impl::OpenVideo(OpenFailure& failure) {
    const AVCodec* codec = nullptr;
    videoStream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // No video stream at all is told apart from a stream that was found but has no decoder.
    if (videoStream == AVERROR_STREAM_NOT_FOUND) {
        failure = {OpenError::NoVideo, "the file holds no pictures"};
        return false;
    }
    if (videoStream < 0 || codec == nullptr) {
        // When no name is found, "these" stands in, and the loop keeps the codec name of the last
        // video stream.
        const char* name = "these";
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters& parameters = *format->streams[i]->codecpar;
            if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) name = avcodec_get_name(parameters.codec_id);
        }
        failure = {OpenError::NoDecoder, platform::Format("no decoder for %s pictures", name)};
        return false;
    }
    const AVStream& stream = *format->streams[videoStream];
    const AVCodecParameters& parameters = *stream.codecpar;
    // A zero, negative or oversized frame is refused before any decoder is set up.
    if (parameters.width <= 0 || parameters.height <= 0 || parameters.width > kMaxFrameSide ||
        parameters.height > kMaxFrameSide) {
        failure = {OpenError::Undecodable,
                   platform::Format("a frame size of %dx%d cannot be shown", parameters.width, parameters.height)};
        return false;
    }
    video.reset(avcodec_alloc_context3(codec));
    if (!video || avcodec_parameters_to_context(video.get(), &parameters) < 0) {
        failure = {OpenError::NoDecoder, "the decoder could not be set up"};
        return false;
    }
    // Giving the decoder the stream's time base lets best_effort_timestamp come out in that base,
    // which Convert relies on.
    video->pkt_timebase = stream.time_base;
    if (const int result = avcodec_open2(video.get(), codec, nullptr); result < 0) {
        failure = {OpenError::NoDecoder, ErrorText(result)};
        return false;
    }
    // Info is filled in only after the decoder has opened.
    info.width = static_cast<uint32_t>(parameters.width);
    info.height = static_cast<uint32_t>(parameters.height);
    info.videoCodec = avcodec_get_name(parameters.codec_id);
    const AVRational rate = av_guess_frame_rate(format.get(), format->streams[videoStream], nullptr);
    // An unknown rate leaves framesPerSecond as it was, and Convert then steps 0 s between
    // pictures that lack a timestamp.
    if (rate.num > 0 && rate.den > 0) info.framesPerSecond = av_q2d(rate);
    return true;
}

// A sound track that cannot be decoded leaves the movie silent rather than unplayable.
void MovieDecoder::Impl::OpenSound() {
    const AVCodec* codec = nullptr;
    // Passing videoStream as the related stream prefers the sound that belongs with the chosen
    // pictures.
    audioStream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoStream, &codec, 0);
    if (audioStream < 0) {
        audioStream = -1;
    } else if (!OpenAudio(*codec)) {
        platform::LogWarning(platform::Format("video: %s: the sound cannot be decoded; the movie plays silent",
                                              path.string().c_str()));
        // Dropping both the decoder and the resampler and setting audioStream to -1 makes
        // ReadPacket skip sound packets and the flush.
        audio.reset();
        resampler.reset();
        audioStream = -1;
    }
}

bool MovieDecoder::Impl::OpenAudio(const AVCodec& codec) {
    const AVCodecParameters& parameters = *format->streams[audioStream]->codecpar;
    audio.reset(avcodec_alloc_context3(&codec));
    if (!audio || avcodec_parameters_to_context(audio.get(), &parameters) < 0) return false;
    audio->pkt_timebase = format->streams[audioStream]->time_base;
    // A positive sample rate is required, because DecodeAudio divides by it.
    if (avcodec_open2(audio.get(), &codec, nullptr) < 0 || audio->sample_rate <= 0) return false;

    AVChannelLayout input{};
    // A layout with no channel order, or no channels, is replaced by the default layout for its
    // channel count, with at least one channel.
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels <= 0) {
        av_channel_layout_default(&input, std::max(audio->ch_layout.nb_channels, 1));
    } else if (av_channel_layout_copy(&input, &audio->ch_layout) < 0) {
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    // The input and output rates are the same, so only the channel layout and the sample format
    // are converted.
    const int result = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, audio->sample_rate, &input,
                                           audio->sample_fmt, audio->sample_rate, 0, nullptr);
    // swr_alloc_set_opts2 keeps its own copy of the input layout, so the local one is freed here
    // whether or not the call succeeded.
    av_channel_layout_uninit(&input);
    resampler.reset(raw);
    // On failure the resampler and decoder are left set, and OpenSound resets them.
    if (result < 0 || swr_init(resampler.get()) < 0) return false;
    info.hasAudio = true;
    info.audioSamplesPerSecond = audio->sample_rate;
    info.audioCodec = avcodec_get_name(parameters.codec_id);
    return true;
}

// Decodes until a picture is ready; false when none will come.
bool MovieDecoder::Impl::Fill() {
    while (ready.empty() && !videoDrained) {
        // Decoded frames are taken before anything new is read. After the file ends, a single
        // empty packet flushes the decoder, which then reports its end and sets videoDrained.
        if (ReceiveVideo()) continue;
        // ReceiveVideo can set videoDrained, either at the decoder's end or after too many
        // failures.
        if (videoDrained) break;
        if (!demuxEnded) {
            ReadPacket();
        } else if (!videoFlushed) {
            videoFlushed = true;
            SendVideo(nullptr);
        }
    }
    return !ready.empty();
}

// Takes one picture from the decoder if it has one; false when it wants more packets.
bool MovieDecoder::Impl::ReceiveVideo() {
    const int result = avcodec_receive_frame(video.get(), frame.get());
    if (result == 0) {
        // Convert copies the pixels, so the frame can be unreferenced and reused for the next
        // call.
        ready.push_back(Convert(*frame));
        av_frame_unref(frame.get());
        failuresInARow = 0;
        return true;
    }
    if (result == AVERROR_EOF) {
        videoDrained = true;
    } else if (result != AVERROR(EAGAIN)) {
        NoteFailure("avcodec_receive_frame", result);
    }
    return false;
}

void MovieDecoder::Impl::ReadPacket() {
    // Reads one packet of any stream in file order.
    const int result = av_read_frame(format.get(), packet.get());
    if (result < 0) {
        if (result != AVERROR_EOF) {
            platform::LogWarning(platform::Format("video: %s: reading stopped early (%s)", path.string().c_str(),
                                                  ErrorText(result).c_str()));
        }
        demuxEnded = true;
        // An empty packet flushes the sound decoder so its last samples come out too.
        if (audio) DecodeAudio(nullptr);
        return;
    }
    // Packets of any other stream are dropped.
    if (packet->stream_index == videoStream) {
        SendVideo(packet.get());
    } else if (packet->stream_index == audioStream) {
        DecodeAudio(packet.get());
    }
    // The packet is unreferenced after each use so the same AVPacket can be reused.
    av_packet_unref(packet.get());
}

void MovieDecoder::Impl::SendVideo(const AVPacket* source) {
    const int result = avcodec_send_packet(video.get(), source);
    if (result < 0 && result != AVERROR_EOF) NoteFailure("avcodec_send_packet", result);
}

// A damaged packet costs one picture; a file that keeps failing is given up on, so that a
// broken movie ends instead of reading on to the end of a large file.
void MovieDecoder::Impl::NoteFailure(const char* call, int code) {
    // A good picture resets the count in ReceiveVideo. The 64th failure in a row records the error
    // and ends the video, so Fill returns false.
    if (++failuresInARow < kMaxFailuresInARow) return;
    error = platform::Format("%s failed %d times in a row (%s)", call, failuresInARow, ErrorText(code).c_str());
    videoDrained = true;
}

void MovieDecoder::Impl::DecodeAudio(const AVPacket* source) {
    if (avcodec_send_packet(audio.get(), source) < 0) return;  // a damaged packet is a moment of silence
    const AVRational timeBase = format->streams[audioStream]->time_base;
    while (avcodec_receive_frame(audio.get(), frame.get()) == 0) {
        AudioChunk chunk;
        const int64_t timestamp = frame->best_effort_timestamp;
        // A chunk without a time follows on from the end of the one before; a start before the
        // origin is moved to 0.
        chunk.startSeconds =
            timestamp == AV_NOPTS_VALUE ? nextAudioStart : std::max(0.0, SecondsOf(timestamp, timeBase));
        // swr_get_out_samples gives an upper bound that includes samples still buffered in the
        // resampler.
        const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
        if (capacity > 0) {
            // Two values for each sample frame, one per channel.
            chunk.samples.resize(static_cast<size_t>(capacity) * 2);
            uint8_t* output = reinterpret_cast<uint8_t*>(chunk.samples.data());
            const int converted =
                swr_convert(resampler.get(), &output, capacity, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples);
            // The chunk shrinks to what was actually converted; a failed conversion leaves it
            // empty, and it is not kept.
            chunk.samples.resize(static_cast<size_t>(std::max(converted, 0)) * 2);
        }
        // Example: 1024 frames at 48000 Hz starting at 1.0 s put the next chunk at about 1.0213 s.
        nextAudioStart = chunk.startSeconds + static_cast<double>(chunk.samples.size() / 2) / audio->sample_rate;
        if (!chunk.samples.empty()) audioChunks.push_back(std::move(chunk));
        av_frame_unref(frame.get());
    }
}

VideoFrame MovieDecoder::Impl::Convert(const AVFrame& source) {
    VideoFrame result;
    result.index = nextIndex++;
    const int64_t timestamp = source.best_effort_timestamp;
    // Example: at 25 frames per second, a picture without a timestamp starts 0.04 s after the one
    // before.
    const double step = info.framesPerSecond > 0 ? 1.0 / info.framesPerSecond : 0.0;
    double start = timestamp == AV_NOPTS_VALUE ? lastStart + step
                                               : SecondsOf(timestamp, format->streams[videoStream]->time_base);
    // Pictures are shown in the order they come; a timestamp that goes back cannot reorder them.
    if (result.index > 0) start = std::max(start, lastStart);
    result.startSeconds = std::max(start, 0.0);
    lastStart = result.startSeconds;

    result.width = info.width;
    result.height = info.height;
    // Four bytes per BGRA pixel, with rows packed with no padding.
    const int stride = static_cast<int>(info.width) * 4;
    result.pixels.resize(static_cast<size_t>(stride) * info.height);
    // Accurate rounding keeps swscale off its fast converter, which writes whole groups of 8
    // pixels: on a width that is not a multiple of 8 it runs past the end of each row (and
    // of the picture's memory) and leaves the last columns black.
    scaler.reset(sws_getCachedContext(scaler.release(), source.width, source.height,
                                      static_cast<AVPixelFormat>(source.format), static_cast<int>(info.width),
                                      static_cast<int>(info.height), AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler) {
        platform::LogError(platform::Format("video: sws_getCachedContext refused %dx%d %s pictures", source.width,
                                            source.height,
                                            av_get_pix_fmt_name(static_cast<AVPixelFormat>(source.format))));
        return result;  // a black picture keeps the timing
    }
    uint8_t* planes[4] = {result.pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    // BGRA is packed into one plane, so only the first plane and stride are used.
    sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, planes, strides);
    return result;
}

MovieDecoder::MovieDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const fs::path& path, const DecoderOptions& options,
                                                 OpenFailure* failure) {
    RouteFfmpegLog();
    OpenFailure local;
    // `reason` refers either to the caller's failure or to a local one, so the code below writes
    // to it either way.
    OpenFailure& reason = failure ? *failure : local;
    reason = {};
    std::error_code ignored;
    // Directories and missing paths are refused before FFmpeg is involved; a failing check leaves
    // `ignored` set and returns false.
    if (!fs::is_regular_file(path, ignored)) {
        reason = {OpenError::NotFound, "no such file"};
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (!impl->packet || !impl->frame) {
        reason = {OpenError::Unreadable, "out of memory"};
        return nullptr;
    }
    if (!impl->OpenStreams(options, reason)) return nullptr;
    // The first picture is decoded here so that a file which opens but never decodes is refused;
    // that picture stays queued.
    if (!impl->Fill()) {
        // `error` is set only by NoteFailure, so an empty one means the video ended with no
        // picture and no run of failures.
        reason = {OpenError::Undecodable, impl->error.empty() ? "no picture could be decoded" : impl->error};
        return nullptr;
    }
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(impl)));
}

const MovieInfo& MovieDecoder::Info() const { return impl_->info; }

// False both at the normal end and after a run of failures; Error is empty only in the first case.
bool MovieDecoder::NextFrame(VideoFrame& frame) {
    if (!impl_->Fill()) return false;
    frame = std::move(impl_->ready.front());
    impl_->ready.pop_front();
    return true;
}

// Chunks gather only while Fill reads packets, so they arrive as pictures are pulled; exchange
// hands them over and leaves the list empty.
std::vector<AudioChunk> MovieDecoder::TakeAudio() { return std::exchange(impl_->audioChunks, {}); }

const std::string& MovieDecoder::Error() const { return impl_->error; }

// Opens a second, separate context, so the playing decoder's read position is untouched. It reads
// the whole file and counts video packets rather than decoded pictures, assuming that the stream
// index is the same in the new open.
std::optional<int64_t> MovieDecoder::CountFrames() const {
    AVFormatContext* raw = nullptr;
    if (OpenContainer(impl_->path, &raw) < 0) return std::nullopt;
    FormatPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0 ||
        static_cast<unsigned>(impl_->videoStream) >= format->nb_streams) {
        return std::nullopt;
    }
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet) return std::nullopt;
    int64_t count = 0;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == impl_->videoStream) ++count;
        av_packet_unref(packet.get());
    }
    return count;
}

}  // namespace video
