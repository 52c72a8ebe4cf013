#pragma once
// Sound files as records: bytes of a WAV, OGG Vorbis or FLAC file in, 16-bit samples out,
// and the way back for the tools that make sounds. The device plays 16-bit samples, so
// 8-bit, 24-bit and floating-point input is converted here; the record still knows the
// file's own format, because play positions are counted in the file's bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/Text.h"

namespace audio {

struct WaveFormat {
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// Seconds of sound before a play cursor `cursorBytes` into a buffer of `format`:
// bytes × 8 / (bits per sample × channels × samples per second); 0 for an empty format.
double SecondsAtCursor(const WaveFormat& format, uint64_t cursorBytes);

struct DecodedSound {
    WaveFormat format;             // as stored in the file
    std::vector<int16_t> samples;  // interleaved, format.channels per frame

    uint64_t Frames() const;
    // The size of the sound in the file's own sample format.
    uint64_t SizeBytes() const { return Frames() * static_cast<uint64_t>(format.BlockAlign()); }
};

// Decodes a whole mono or stereo file. On failure returns nullopt and, when `error` is
// given, says what is wrong with the bytes.
std::optional<DecodedSound> DecodeSound(std::span<const uint8_t> bytes, std::string* error = nullptr);

enum class SoundEncoding { WavUnsigned8, Wav16, WavFloat, Flac16, OggVorbis };

// Encodes interleaved samples in -1..1 (values outside are clipped); nullopt when the
// encoder refuses the parameters.
std::optional<platform::Bytes> EncodeSound(std::span<const float> interleaved, int channels, int samplesPerSecond,
                                           SoundEncoding encoding);

}  // namespace audio
