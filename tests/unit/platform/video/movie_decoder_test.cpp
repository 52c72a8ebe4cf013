/*
 * Checks MovieDecoder on clips that TestMovies builds with ffmpeg, where each colour segment shows
 * which frame a picture is. One parameterised test opens each of three formats and checks the
 * reported info, frame indices and timing, segment colours and the stereo tone. The other tests
 * cover a clip without sound or with sound turned off, a width that is not a multiple of eight,
 * files that must be refused with a given OpenError, and a clip with damage in the middle.
 * DecodeAll is the shared loop that pulls every frame and the audio decoded along the way.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/video/MovieDecoder.h"
#include "TestMovies.h"

namespace video {

namespace {

using test::kFrameCount;
using test::kFramesPerSecond;

struct DecodedMovie {
    std::vector<VideoFrame> frames;
    std::vector<AudioChunk> audio;
};

// Audio is drained after every frame and once more after the last one. Sound decoded after the
// final picture would otherwise be left in the decoder and go missing from the totals.
DecodedMovie DecodeAll(MovieDecoder& decoder) {
    DecodedMovie movie;
    VideoFrame frame;
    while (decoder.NextFrame(frame)) {
        movie.frames.push_back(std::move(frame));
        for (AudioChunk& chunk : decoder.TakeAudio()) movie.audio.push_back(std::move(chunk));
    }
    for (AudioChunk& chunk : decoder.TakeAudio()) movie.audio.push_back(std::move(chunk));
    return movie;
}

// Frames are tightly packed 4-byte pixels (the frame size checks elsewhere expect width * height *
// 4), so the pitch is width * 4. For a 64x48 clip this reads (32, 24).
test::Rgb CentreOf(const VideoFrame& frame) {
    return test::PixelOfBgrx(frame.pixels.data(), frame.width * 4, frame.width / 2, frame.height / 2);
}

class MovieFormats : public ::testing::TestWithParam<test::ClipFormat> {};

}  // namespace

TEST_P(MovieFormats, ReportsTheMovieAndDecodesEveryFrameInOrder) {
    const test::ClipFormat& format = GetParam();
    test::MovieFolder folder;
    const auto path = folder.MakeClip(std::string("clip.") + format.extension, format, 64, 48);

    OpenFailure failure;
    auto decoder = MovieDecoder::Open(path, {}, &failure);
    ASSERT_TRUE(decoder) << failure.detail;
    EXPECT_EQ(failure.error, OpenError::None);
    const MovieInfo& info = decoder->Info();
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    EXPECT_NEAR(info.framesPerSecond, kFramesPerSecond, 0.01);
    EXPECT_NEAR(info.durationSeconds, 1.0, 0.15);
    EXPECT_EQ(info.container, format.container);
    EXPECT_EQ(info.videoCodec, format.videoCodec);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.audioCodec, format.audioCodec);
    EXPECT_GT(info.audioSamplesPerSecond, 0);
    EXPECT_EQ(decoder->CountFrames(), kFrameCount);

    const DecodedMovie movie = DecodeAll(*decoder);
    EXPECT_TRUE(decoder->Error().empty()) << decoder->Error();
    ASSERT_EQ(movie.frames.size(), static_cast<size_t>(kFrameCount));
    // Timestamps are compared relative to the first frame, and that first frame only has to start
    // within 0.1 s of zero.
    const double firstStart = movie.frames.front().startSeconds;
    EXPECT_LT(firstStart, 0.1);
    for (const VideoFrame& frame : movie.frames) {
        SCOPED_TRACE(frame.index);
        EXPECT_EQ(frame.index, &frame - movie.frames.data());
        // Frame i should start at i / 25 s, for example frame 10 at 0.4 s, within 2 ms.
        EXPECT_NEAR(frame.startSeconds - firstStart, static_cast<double>(frame.index) / kFramesPerSecond, 0.002);
        ASSERT_EQ(frame.pixels.size(), 64u * 48u * 4u);
        // Frame 12, for example, lies in the second segment and should be near (0, 255, 0).
        EXPECT_TRUE(test::NearColour(CentreOf(frame), test::SegmentColourOfFrame(frame.index)));
        EXPECT_EQ(frame.pixels[3], 255);  // the unused byte reads as opaque alpha
    }

    // A second of a 440 Hz tone, as 16-bit stereo with both sides alike.
    size_t samples = 0;
    int16_t loudest = 0;
    for (const AudioChunk& chunk : movie.audio) {
        samples += chunk.samples.size();
        // Samples alternate left and right. The i + 1 bound skips a lone trailing sample, and only
        // the left channel is searched for the peak.
        for (size_t i = 0; i + 1 < chunk.samples.size(); i += 2) {
            EXPECT_EQ(chunk.samples[i], chunk.samples[i + 1]);
            loudest = std::max<int16_t>(loudest, chunk.samples[i]);
        }
    }
    // Half the sample count gives stereo sample frames; dividing by the rate gives seconds, which
    // should be about one.
    EXPECT_NEAR(static_cast<double>(samples / 2) / info.audioSamplesPerSecond, 1.0, 0.1);
    // The peak rules out a track that decodes as silence.
    EXPECT_GT(loudest, 2000);
    ASSERT_FALSE(movie.audio.empty());
    for (size_t i = 1; i < movie.audio.size(); ++i) {
        EXPECT_GE(movie.audio[i].startSeconds, movie.audio[i - 1].startSeconds);
    }
}

// WMV8 and WMV7 share an extension and container, so each instance is named after its video codec.
INSTANTIATE_TEST_SUITE_P(Video, MovieFormats, ::testing::Values(test::kWmv8, test::kWmv7, test::kMpeg1),
                         [](const auto& info) { return std::string(info.param.videoCodec); });

TEST(MovieDecoder, PlaysSilentWhenThereIsNoSoundOrNoneIsWanted) {
    test::MovieFolder folder;
    const auto silent = folder.MakeClip("silent.wmv", test::kSilentWmv);
    const auto withSound = folder.MakeClip("sound.wmv");
    struct Case {
        std::filesystem::path path;
        bool decodeAudio;
    };
    // One clip has no audio stream; the other has one but is opened with decodeAudio off. Both
    // must report no sound and yield no audio chunks.
    for (const Case& c : {Case{silent, true}, Case{withSound, false}}) {
        SCOPED_TRACE(c.path.filename().string());
        auto decoder = MovieDecoder::Open(c.path, {.decodeAudio = c.decodeAudio});
        ASSERT_TRUE(decoder);
        EXPECT_FALSE(decoder->Info().hasAudio);
        EXPECT_TRUE(decoder->Info().audioCodec.empty());
        const DecodedMovie movie = DecodeAll(*decoder);
        EXPECT_EQ(movie.frames.size(), static_cast<size_t>(kFrameCount));
        EXPECT_TRUE(movie.audio.empty());
    }
}

TEST(MovieDecoder, FrameWidthsThatAreNoMultipleOfEightComeOutWhole) {
    test::MovieFolder folder;
    auto decoder = MovieDecoder::Open(folder.MakeClip("odd.wmv", test::kWmv8, 66, 30));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Info().width, 66u);
    EXPECT_EQ(decoder->Info().height, 30u);
    VideoFrame frame;
    ASSERT_TRUE(decoder->NextFrame(frame));
    ASSERT_EQ(frame.pixels.size(), 66u * 30u * 4u);
    // The width is 66, so columns 64 and 65 lie past the last multiple of eight. They are checked
    // on the bottom row against the first segment's colour, next to columns 0 and 63.
    for (uint32_t x : {0u, 63u, 64u, 65u}) {
        EXPECT_TRUE(test::NearColour(test::PixelOfBgrx(frame.pixels.data(), 66 * 4, x, 29), test::kSegments[0].colour))
            << "column " << x;
    }
}

TEST(MovieDecoder, RefusesWhatItCannotPlayAndSaysWhy) {
    test::MovieFolder folder;
    const std::string movie = test::MovieFolder::Read(folder.MakeClip("good.wmv"));
    const std::string wave = [&] {
        const auto path = folder.path() / "tone.wav";
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=duration=0.2 '" + path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return test::MovieFolder::Read(path);
    }();
    // The header of the good movie followed by noise where the pictures should be. An ASF
    // header's size is the 64-bit number at byte 16; the data object's own header takes 50.
    uint64_t headerSize = 0;
    std::memcpy(&headerSize, movie.data() + 16, sizeof headerSize);
    std::string noise = movie;
    // Everything past the header and the data object's own header is overwritten with a fixed
    // pattern. The container still parses, but its pictures cannot decode, which is expected as
    // Undecodable.
    for (size_t i = headerSize + 50; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);

    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        OpenError expected;
    };
    // Each kind of bad input maps to its own error: no file, bytes that are not a movie, a header
    // cut short at 64 bytes, a file with sound but no video stream, and undecodable pictures.
    const Case cases[] = {
        {"missing.wmv", "", OpenError::NotFound},
        {"words.wmv", "this is not a movie at all, just words\n", OpenError::Unreadable},
        {"header-only.wmv", movie.substr(0, 64), OpenError::Unreadable},
        {"tone.wmv", wave, OpenError::NoVideo},
        {"noise.wmv", noise, OpenError::Undecodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty byte string writes no file, so the path does not exist.
        const auto path = c.bytes.empty() ? folder.path() / c.name : folder.Write(c.name, c.bytes);
        OpenFailure failure;
        EXPECT_FALSE(MovieDecoder::Open(path, {}, &failure));
        EXPECT_EQ(failure.error, c.expected);
        EXPECT_FALSE(failure.detail.empty());
    }
}

TEST(MovieDecoder, ADamagedMiddleCostsFramesNotTheMovie) {
    test::MovieFolder folder;
    std::string bytes = test::MovieFolder::Read(folder.MakeClip("clip.wmv"));
    // 400 bytes halfway through the file are overwritten. Decoding must keep going, producing more
    // than 12 of the 25 frames, never more than 25, with start times that never go backwards.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 400; ++i) bytes[i] = static_cast<char>(i * 31);
    auto decoder = MovieDecoder::Open(folder.Write("damaged.wmv", bytes));
    ASSERT_TRUE(decoder);
    const DecodedMovie movie = DecodeAll(*decoder);
    EXPECT_GT(movie.frames.size(), static_cast<size_t>(kFrameCount) / 2);
    EXPECT_LE(movie.frames.size(), static_cast<size_t>(kFrameCount));
    for (size_t i = 1; i < movie.frames.size(); ++i) {
        EXPECT_GE(movie.frames[i].startSeconds, movie.frames[i - 1].startSeconds);
    }
}

}  // namespace video
