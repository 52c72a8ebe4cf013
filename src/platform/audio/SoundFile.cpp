/*
 * Converts between sound file bytes and samples with libsndfile, using a MemoryFile plus five
 * callbacks as the file instead of the disk. DecodeSound opens the bytes for reading, refuses
 * anything but mono or stereo with samples, then reads float chunks and scales them to 16-bit.
 * EncodeSound opens an empty growing buffer for writing in the chosen format, writes float chunks
 * with clipping on, closes, and hands back the bytes. SecondsAtCursor and DecodedSound::Frames
 * derive times and lengths from a WaveFormat.
 */
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sys/Log.h"

namespace audio {

namespace {

// The chunk length in frames. Both the decode and the encode buffer hold this many frames times
// the channel count.
constexpr size_t kChunkFrames = 4096;

// libsndfile reads and writes through these callbacks, so files never touch the disk here.
// A file being read is a view of the caller's bytes; a file being written grows `written`.
struct MemoryFile {
    // A view only: the caller's bytes must outlive the decoding.
    std::span<const uint8_t> readable;
    platform::Bytes written;
    // Selects which of the two buffers Data, Size and the callbacks act on.
    bool writing = false;
    // The shared cursor for reads, writes and seeks. It may lie past the end after a seek.
    sf_count_t position = 0;

    const uint8_t* Data() const { return writing ? written.data() : readable.data(); }
    sf_count_t Size() const { return static_cast<sf_count_t>(writing ? written.size() : readable.size()); }
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->Size(); }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // SEEK_SET, and any other whence, counts from 0. Example: with Size 100, SEEK_END and offset
    // -10 give 90. A target past the end is accepted, and reads from there return 0 bytes.
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->Size() : 0;
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    file->position = target;
    return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Zero when the cursor lies past the end, so the read copies nothing.
    const sf_count_t available = std::max<sf_count_t>(0, file->Size() - file->position);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    if (n > 0) std::memcpy(destination, file->Data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t MemoryWrite(const void* source, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    if (!file->writing || count < 0) return 0;
    // Writing past the end grows the buffer, and resize zero-fills any gap. Example: position 10
    // and count 4 on an empty buffer give 14 bytes, of which bytes 0 to 9 are zero.
    const size_t end = static_cast<size_t>(file->position + count);
    if (end > file->written.size()) file->written.resize(end);
    std::memcpy(file->written.data() + file->position, source, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

SF_VIRTUAL_IO MemoryIo() { return SF_VIRTUAL_IO{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell}; }

// The sample size the file stores; compressed formats count as 16-bit, as they decode to it.
int BitsPerSample(int format) {
    // The submask holds the sample encoding, apart from the container type.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 32;
        case SF_FORMAT_DOUBLE: return 64;
        default: return 16;
    }
}

int16_t ToSample16(float value) {
    // Scaling by 32768 and then clamping maps 1.0 to 32767, -1.0 to -32768 and 0.5 to 16384.
    const float scaled = std::round(value * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

int FileFormat(SoundEncoding encoding) {
    switch (encoding) {
        case SoundEncoding::WavUnsigned8: return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        case SoundEncoding::Wav16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case SoundEncoding::WavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case SoundEncoding::Flac16: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundEncoding::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    // Reached only with a value outside the enumerators. The 0 it returns names no format, so the
    // writer is asked for none.
    return 0;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

double SecondsAtCursor(const WaveFormat& format, uint64_t cursorBytes) {
    const double bitsPerSecond =
        static_cast<double>(format.bitsPerSample) * format.channels * static_cast<double>(format.samplesPerSecond);
    // A zero channel count, bit depth or rate gives 0 seconds instead of a division by zero.
    if (bitsPerSecond <= 0) return 0.0;
    // Example: 16-bit stereo at 44100 Hz is 1411200 bits per second, so a cursor of 176400 bytes
    // is 1.0 s.
    return static_cast<double>(cursorBytes) * 8.0 / bitsPerSecond;
}

uint64_t DecodedSound::Frames() const {
    // Zero channels give 0 frames instead of a division by zero.
    return format.channels > 0 ? samples.size() / static_cast<size_t>(format.channels) : 0;
}

std::optional<DecodedSound> DecodeSound(std::span<const uint8_t> bytes, std::string* error) {
    MemoryFile file;
    file.readable = bytes;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    // For reading, SF_INFO starts zeroed so that libsndfile takes the format from the file header.
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!handle) {
        // With a null handle, sf_strerror describes the most recent failed open.
        SetError(error, std::string("not a sound file libsndfile can read (") + sf_strerror(nullptr) + ")");
        return std::nullopt;
    }
    if (info.channels != 1 && info.channels != 2) {
        SetError(error, platform::Format("it has %d channels; only mono and stereo sounds are played", info.channels));
        sf_close(handle);
        return std::nullopt;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        SetError(error, "it holds no samples");
        sf_close(handle);
        return std::nullopt;
    }

    DecodedSound sound;
    // The bit depth is the stored one, not the 16 bits held in samples, so byte cursors follow the
    // file.
    sound.format = {info.channels, info.samplerate, BitsPerSample(info.format)};
    // The frame count from the header sizes the vector once. Reading still stops at wherever the
    // data really ends.
    sound.samples.reserve(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Reading as float and converting here gives the same scale for every input format
    // (libsndfile's own float-to-short path does not scale by default).
    std::vector<float> chunk(kChunkFrames * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(handle, chunk.data(), kChunkFrames);
        // A count of 0 or less ends the loop, at end of file or on an error. Which of the two it
        // was is checked afterwards with sf_error.
        if (frames <= 0) break;
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(info.channels);
        std::transform(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count),
                       std::back_inserter(sound.samples), ToSample16);
    }
    const int status = sf_error(handle);
    sf_close(handle);
    if (status != SF_ERR_NO_ERROR || sound.samples.empty()) {
        SetError(error, std::string("its samples cannot be decoded (") + sf_error_number(status) + ")");
        return std::nullopt;
    }
    return sound;
}

std::optional<platform::Bytes> EncodeSound(std::span<const float> interleaved, int channels, int samplesPerSecond,
                                           SoundEncoding encoding) {
    // Partial frames are refused. Example: 5 floats with 2 channels give nullopt.
    if (channels <= 0 || samplesPerSecond <= 0 || interleaved.size() % static_cast<size_t>(channels) != 0) {
        return std::nullopt;
    }
    MemoryFile file;
    file.writing = true;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = samplesPerSecond;
    info.format = FileFormat(encoding);
    SNDFILE* handle = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!handle) {
        platform::LogError(std::string("audio: cannot encode a sound: ") + sf_strerror(nullptr));
        return std::nullopt;
    }
    // With clipping on, floats outside -1..1 are held at the limits instead of wrapping when
    // converted to integer formats.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The Vorbis encoder takes stack space in proportion to one write, so long sounds go in
    // chunks.
    const size_t chunk = kChunkFrames * static_cast<size_t>(channels);
    bool written = true;
    // Example: 10000 stereo frames are 20000 floats. With a chunk of 8192 floats, the writes are
    // 4096, 4096 and 1808 frames. The first short write stops the loop.
    for (size_t first = 0; written && first < interleaved.size(); first += chunk) {
        const size_t count = std::min(chunk, interleaved.size() - first);
        const auto frames = static_cast<sf_count_t>(count / static_cast<size_t>(channels));
        written = sf_writef_float(handle, interleaved.data() + first, frames) == frames;
    }
    // Closing comes before taking the bytes, because libsndfile finishes the header on close
    // through MemoryWrite.
    sf_close(handle);
    if (!written) return std::nullopt;
    return std::move(file.written);
}

}  // namespace audio
