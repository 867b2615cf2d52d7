#pragma once
#include <cstdint>
#include <vector>

// The building blocks of the synthesiser's sounds: a tone made of sine partials and a band of
// noise, each rendered on its own before a cue or the music mixes it in.
namespace ferro::platform::synth {

constexpr double kPi = 3.14159265358979323846;

struct Partial {
    double ratio = 1;
    double gain = 1;
    // The partial's own decay time in seconds on top of the note's; 0 for none. Bells lose
    // their upper partials first.
    double tau = 0;
};

struct Note {
    double start = 0;
    // Seconds from the start to silence, the release included.
    double length = 0.2;
    double freq = 440;
    // Glide target, reached at the end of the note; 0 keeps the pitch.
    double freqEnd = 0;
    double gain = 1;
    double attack = 0.005;
    double release = 0.03;
    // Exponential decay time in seconds; 0 sustains.
    double tau = 0;
    double vibratoHz = 0;
    // Vibrato depth as a fraction of the frequency.
    double vibratoDepth = 0;
    // -1 left to +1 right; only the music is stereo.
    double pan = 0;
    // Empty for a plain sine.
    std::vector<Partial> partials;
};

struct Noise {
    double start = 0;
    double length = 0.1;
    double gain = 1;
    double attack = 0.003;
    double release = 0.02;
    double tau = 0;
    // Centre of the band-pass, swept to cutoffEnd when that is not 0.
    double cutoff = 1000;
    double cutoffEnd = 0;
    double q = 1;
    double pan = 0;
    std::uint64_t seed = 1;
};

// A rendered note or noise: its samples from frame `first` on, before panning.
struct VoiceSamples {
    int first = 0;
    std::vector<double> samples;
};

VoiceSamples Render(const Note& pNote, int pRate);
VoiceSamples Render(const Noise& pNoise, int pRate);

int Frames(double pSeconds, int pRate);
// The frequency of a MIDI note number (69 is the A at 440 Hz).
double Midi(double pNote);
// Scales the loudest sample to pPeak; silence stays silence.
void ScaleToPeak(std::vector<float>& pSamples, float pPeak);

}  // namespace ferro::platform::synth
