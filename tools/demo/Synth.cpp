/*
 * Synthesises sound into 16-bit PCM and packs it as a WAV file. VoiceSample gives one enveloped
 * sample of a voice. Tone fills a mono buffer with one note, while RenderTune sums every note of
 * every part into left and right channels, pans the parts, halves the mix and clamps it. EncodeWav
 * then writes a 44-byte header, followed by the samples, low byte first.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first: 0x12345678 with 4 bytes gives 78 56 34 12.
void PutLe(platform::Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One sample of a voice at time t (seconds) into a note of the given length.
double VoiceSample(Voice voice, double frequency, double t, double length) {
    const double phase = 2 * kPi * frequency * t;
    // Fades out over the note's last 0.05 s: at length 0.5 and t 0.48 it is 0.4; each voice also
    // ramps in over its own attack time.
    const double release = std::clamp((length - t) / 0.05, 0.0, 1.0);
    switch (voice) {
        case Voice::Sine:
            return std::sin(phase) * std::min(1.0, t / 0.01) * release;
        case Voice::Soft:
            // Dividing by the sum of the harmonic weights (1 + 0.3 + 0.1 = 1.4) keeps the peak
            // within ±1.
            return (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase)) / 1.4 *
                   std::min(1.0, t / 0.08) * release;
        case Voice::Pluck:
            return (std::sin(phase) + 0.5 * std::sin(2 * phase)) / 1.5 * std::exp(-4.0 * t) * std::min(1.0, t / 0.005) *
                   release;
        case Voice::Bell:
            return (std::sin(phase) + 0.6 * std::sin(2.76 * phase) + 0.3 * std::sin(5.4 * phase)) / 1.9 *
                   std::exp(-2.5 * t) * std::min(1.0, t / 0.002) * release;
    }
    return 0;
}

// Clamped to ±1 first, then scaled to ±32000, a little below the int16 limit.
int16_t ToSample(double value) { return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32000)); }

}  // namespace

// MIDI 69 is 440 Hz and each step is a semitone: 60 gives about 261.6 Hz.
double MidiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

platform::Bytes EncodeWav(const Pcm& pcm) {
    platform::Bytes out;
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after these 8 bytes: the remaining 36 header bytes plus the
    // data.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, pcm.channels, 2);
    PutLe(out, pcm.sampleRate, 4);
    PutLe(out, pcm.sampleRate * pcm.channels * 2, 4);
    PutLe(out, pcm.channels * 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (int16_t sample : pcm.samples) PutLe(out, static_cast<uint16_t>(sample), 2);
    return out;
}

Pcm RenderTune(const Tune& tune, int sampleRate) {
    const double secondsPerBeat = 60.0 / tune.beatsPerMinute;
    // At 90 bpm and 16 beats: 0.667 s per beat, 10.67 s in all, 235200 frames at 22050 Hz.
    const size_t frames = static_cast<size_t>(tune.lengthBeats * secondsPerBeat * sampleRate);
    std::vector<double> left(frames), right(frames);
    for (size_t part = 0; part < tune.parts.size(); ++part) {
        const auto& [voice, notes] = tune.parts[part];
        // Even parts lean left (0.65 left, 0.35 right), odd parts right.
        const double pan = part % 2 == 0 ? 0.35 : 0.65;
        for (const Note& note : notes) {
            const size_t start = static_cast<size_t>(note.beat * secondsPerBeat * sampleRate);
            const double length = note.beats * secondsPerBeat;
            const double frequency = MidiFrequency(note.midi);
            // Stops at the note's own length or at the tune's end, whichever comes first, so late
            // notes are cut off.
            for (size_t i = 0; i < static_cast<size_t>(length * sampleRate) && start + i < frames; ++i) {
                const double value = note.loudness * VoiceSample(voice, frequency, double(i) / sampleRate, length);
                left[start + i] += value * (1 - pan);
                right[start + i] += value * pan;
            }
        }
    }
    Pcm pcm{sampleRate, 2, {}};
    pcm.samples.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Halved before clamping so a few overlapping notes fit; louder sums clip at ±1.
        pcm.samples.push_back(ToSample(left[i] * 0.5));
        pcm.samples.push_back(ToSample(right[i] * 0.5));
    }
    return pcm;
}

Pcm Tone(double frequency, double seconds, Voice voice, double loudness, int sampleRate) {
    Pcm pcm{sampleRate, 1, {}};
    const size_t count = static_cast<size_t>(seconds * sampleRate);
    for (size_t i = 0; i < count; ++i) {
        pcm.samples.push_back(ToSample(loudness * VoiceSample(voice, frequency, double(i) / sampleRate, seconds)));
    }
    return pcm;
}

}  // namespace demo
