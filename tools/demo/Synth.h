#pragma once
// Sounds made from code: tones, chords and short tunes, written as 16-bit PCM WAV files.
#include <cstdint>
#include <vector>

#include "platform/sys/Text.h"

namespace demo {

struct Pcm {
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    double Seconds() const { return double(samples.size()) / channels / sampleRate; }
};

platform::Bytes EncodeWav(const Pcm& pcm);

// One note of a tune: its start and length in beats, a MIDI note number and a loudness 0..1.
struct Note {
    double beat;
    double beats;
    int midi;
    double loudness;
};

enum class Voice { Sine, Soft, Pluck, Bell };

struct Tune {
    double beatsPerMinute = 90;
    double lengthBeats = 16;
    std::vector<std::pair<Voice, std::vector<Note>>> parts;
};

// Renders a tune into stereo PCM; parts are panned alternately left and right of centre.
Pcm RenderTune(const Tune& tune, int sampleRate = 22050);
// A single tone with a short attack and release (effects, ticks, chimes).
Pcm Tone(double frequency, double seconds, Voice voice, double loudness, int sampleRate = 22050);

double MidiFrequency(int midi);

}  // namespace demo
