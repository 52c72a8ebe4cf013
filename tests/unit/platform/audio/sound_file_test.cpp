/*
 * Round-trips generated tones through EncodeSound and DecodeSound for each encoding and channel
 * count. It checks the decoded format, frame count and byte size, and how far each 16-bit sample
 * strays from the source. Further tests cover float scaling and clipping, the reasons given for
 * refused input, and SecondsAtCursor's bytes-to-seconds arithmetic. Tones come from the shared
 * test helper, so every case starts from the same 440 Hz signal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/SoundFile.h"
#include "TestSounds.h"

namespace audio {

namespace {

// One row of the round-trip table: what to encode and what the decoded record must report.
struct EncodingCase {
    SoundEncoding encoding;
    int channels;
    int bitsPerSample;    // what the decoded record says the file stores
    // 8-bit samples move in steps of 256 at 16-bit scale, so 260 allows one step plus rounding;
    // Ogg Vorbis is lossy and gets 2000.
    int toleranceLsb;     // how far a decoded 16-bit sample may be from the original
};

}  // namespace

TEST(DecodeSound, EveryEncodingComesBackAsSixteenBitSamples) {
    const EncodingCase cases[] = {
        {SoundEncoding::WavUnsigned8, 1, 8, 260},   // 8-bit steps are 256 apart
        {SoundEncoding::WavUnsigned8, 2, 8, 260},
        {SoundEncoding::Wav16, 1, 16, 1},
        {SoundEncoding::Wav16, 2, 16, 1},
        {SoundEncoding::WavFloat, 1, 32, 1},
        {SoundEncoding::WavFloat, 2, 32, 1},
        {SoundEncoding::Flac16, 2, 16, 1},
        {SoundEncoding::OggVorbis, 1, 16, 2000},  // lossy
        {SoundEncoding::OggVorbis, 2, 16, 2000},
    };
    const int rate = 22050;
    // 4410 frames at 22050 Hz is 0.2 s.
    const size_t frames = 4410;
    for (const EncodingCase& c : cases) {
        // Labels any failure inside the loop with the encoding and channel count.
        SCOPED_TRACE(testing::Message() << "encoding " << static_cast<int>(c.encoding) << ", channels " << c.channels);
        const std::vector<float> tone = test::Tone(frames, c.channels, rate);
        const auto bytes = EncodeSound(tone, c.channels, rate, c.encoding);
        ASSERT_TRUE(bytes);
        std::string error;
        const auto sound = DecodeSound(*bytes, &error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->format.channels, c.channels);
        EXPECT_EQ(sound->format.samplesPerSecond, rate);
        EXPECT_EQ(sound->format.bitsPerSample, c.bitsPerSample);
        ASSERT_EQ(sound->Frames(), frames);
        // The size follows the stored width, not the decoded one: float stereo is 4410 * 2 * 32 /
        // 8 = 35280 bytes.
        EXPECT_EQ(sound->SizeBytes(), frames * static_cast<uint64_t>(c.channels * c.bitsPerSample / 8));
        int worst = 0;
        for (size_t i = 0; i < tone.size(); ++i) {
            // Tone amplitude is 0.5, so expected values peak near 16384 and never reach the
            // clipping range.
            const int expected = static_cast<int>(std::lround(tone[i] * 32768.0f));
            worst = std::max(worst, std::abs(expected - sound->samples[i]));
        }
        EXPECT_LE(worst, c.toleranceLsb);
    }
}

TEST(DecodeSound, FloatSamplesAreScaledAndClipped) {
    // Scaling is by 32768, so 0.5 becomes 16384. Values at or past +1 are held at 32767, and those
    // at or past -1 at -32768.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f};
    const auto bytes = EncodeSound(samples, 1, 8000, SoundEncoding::WavFloat);
    ASSERT_TRUE(bytes);
    const auto sound = DecodeSound(*bytes);
    ASSERT_TRUE(sound);
    const std::vector<int16_t> expected = {0, 16384, -16384, 32767, -32768, 32767, -32768};
    EXPECT_EQ(sound->samples, expected);
}

// Each case passes if the error text contains the expected reason anywhere.
TEST(DecodeSound, RefusesWhatItCannotPlayAndSaysWhy) {
    const auto fourChannels = EncodeSound(test::Tone(100, 4, 8000), 4, 8000, SoundEncoding::Wav16);
    ASSERT_TRUE(fourChannels);
    const auto empty = EncodeSound({}, 1, 8000, SoundEncoding::Wav16);
    ASSERT_TRUE(empty);
    // Begins like a RIFF file but the rest is junk.
    const platform::Bytes garbage = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'X', 'Y'};

    struct Case {
        const char* what;
        platform::Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"four channels", *fourChannels, "4 channels"},
        {"no samples", *empty, "no samples"},
        {"not a sound", garbage, "not a sound file"},
        {"nothing at all", {}, "not a sound file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeSound(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Seconds are bytes * 8 / (channels * rate * bits). For example, 88200 * 8 / (2 * 22050 * 16) =
// 1.0, and 176400 * 8 / (2 * 44100 * 32) = 0.5.
TEST(SecondsAtCursor, DividesBitsPlayedByTheBitRate) {
    struct Case {
        WaveFormat format;
        uint64_t bytes;
        double seconds;
    };
    const Case cases[] = {
        {{2, 22050, 16}, 88200, 1.0},
        {{1, 22050, 16}, 22050, 0.5},
        {{1, 11025, 8}, 11025, 1.0},
        {{2, 44100, 32}, 176400, 0.5},
        {{2, 44100, 16}, 0, 0.0},
        {{0, 0, 0}, 4096, 0.0},  // nothing loaded
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SecondsAtCursor(c.format, c.bytes), c.seconds)
            << c.format.channels << " channels, " << c.format.samplesPerSecond << " Hz, " << c.format.bitsPerSample
            << " bits, " << c.bytes << " bytes";
    }
}

}  // namespace audio
