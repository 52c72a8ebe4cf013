#pragma once
// Movie files decoded with FFmpeg (WMV, MPEG and whatever else it reads), one frame after
// another: pictures as rows of B, G, R, 255 bytes (the memory layout of an X8R8G8B8 texture),
// sound as 16-bit interleaved stereo. It needs no device, so tests and the demo generator's
// checks use it directly; the movie stream runs it on its worker thread.
//
// Times are seconds from the start of the movie. Only local files are opened: the movie's
// contents cannot make FFmpeg reach for anything but files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace video {

namespace fs = std::filesystem;

struct MovieInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    double durationSeconds = 0;  // 0 when the file does not say
    double framesPerSecond = 0;  // 0 when the file does not say
    bool hasAudio = false;
    int audioSamplesPerSecond = 0;  // of the decoded (stereo) sound
    std::string container;  // FFmpeg's names: "asf", "mpeg", ...
    std::string videoCodec;  // "wmv2", "mpeg1video", ...
    std::string audioCodec;  // "wmav2", "mp2", ...; empty without sound
};

struct VideoFrame {
    int64_t index = 0;  // 0 for the first frame
    double startSeconds = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // top row first, rows of width * 4 bytes: B, G, R, 255
};

struct AudioChunk {
    double startSeconds = 0;
    std::vector<int16_t> samples;  // interleaved stereo
};

enum class OpenError {
    None,
    NotFound,  // no such file
    Unreadable,  // not a movie FFmpeg can read
    NoVideo,  // a readable file without pictures
    NoDecoder,  // pictures in a format FFmpeg cannot decode
    Undecodable,  // not one picture could be decoded
    NoTexture,  // only when a movie is opened for showing: the device refused its texture
};

struct OpenFailure {
    OpenError error = OpenError::None;
    std::string detail;  // what FFmpeg said, for the message
};

struct DecoderOptions {
    bool decodeAudio = true;
};

class MovieDecoder {
public:
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the file and decodes its first picture, so that a decoder that opens has at
    // least one frame to give. Null when it cannot, with the reason in `failure`.
    static std::unique_ptr<MovieDecoder> Open(const fs::path& path, const DecoderOptions& options = {},
                                              OpenFailure* failure = nullptr);

    const MovieInfo& Info() const;
    // The next picture in presentation order, scaled to the movie's frame size when a file
    // changes size on the way. False at the end, or when decoding broke off (Error says why);
    // damaged packets on the way are skipped.
    bool NextFrame(VideoFrame& frame);
    // The sound decoded so far (on the way to the pictures) and not yet taken.
    std::vector<AudioChunk> TakeAudio();
    // Empty unless decoding broke off before the end of the file.
    const std::string& Error() const;
    // How many pictures the video stream holds, counted packet by packet in a second pass
    // over the file (nothing is decoded); nullopt when the file cannot be read again.
    std::optional<int64_t> CountFrames() const;

private:
    struct Impl;
    explicit MovieDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace video
