#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/SoundSynth.h"
#include "platform/SoundSynthVoice.h"

// The music: one tune, played in a key of each world's own.
namespace ferro::platform {

using synth::Frames;
using synth::kPi;
using synth::Midi;
using synth::Noise;
using synth::Note;
using synth::Partial;
using synth::VoiceSamples;

namespace {

// The music under construction: interleaved stereo of a fixed length. Whatever rings past the
// end is added at the start, which is what makes the loop seamless.
class LoopTrack {
  public:
    LoopTrack(int pRate, int pFrames) : rate_(pRate), frames_(pFrames), samples_(2 * pFrames, 0.0f) {}

    // Equal-power panning.
    template <class Voice>
    void Add(const Voice& pVoice) {
        const double l = std::cos((pVoice.pan + 1.0) * kPi / 4.0);
        const double r = std::sin((pVoice.pan + 1.0) * kPi / 4.0);
        const VoiceSamples voice = synth::Render(pVoice, rate_);
        for (std::size_t i = 0; i < voice.samples.size(); ++i) {
            const double v = voice.samples[i];
            Put(voice.first + static_cast<int>(i), v * l, v * r);
        }
    }

    std::vector<float> Finish() {
        synth::ScaleToPeak(samples_, SoundSynth::kMusicPeak);
        return std::move(samples_);
    }

  private:
    void Put(int pFrame, double pLeft, double pRight) {
        const std::size_t f = static_cast<std::size_t>(pFrame < frames_ ? pFrame : pFrame % frames_);
        samples_[2 * f] += static_cast<float>(pLeft);
        samples_[2 * f + 1] += static_cast<float>(pRight);
    }

    int rate_;
    int frames_;
    std::vector<float> samples_;
};

// Pleasant neighbouring keys, so that worlds sound related but not the same.
constexpr int kKeyShifts[] = {0, 2, -3, 5, -2, 3, -5, 4};

// The tune, in C major: a I-V-vi-IV progression with a turnaround, 8 bars of 4 beats.
struct Step {
    double beat;
    double beats;
    int note;
};
constexpr int kBars = 8;
constexpr double kBeatsPerMinute = 96.0;
const int kChords[kBars][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65},
                               {60, 64, 67}, {59, 62, 67}, {57, 60, 65}, {59, 62, 67}};
const int kRoots[kBars] = {48, 43, 45, 41, 48, 43, 41, 43};
const std::vector<Step> kMelody[kBars] = {
    {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76}},
    {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 2, 74}},
    {{0, 1, 72}, {1, 1, 76}, {2, 1, 81}, {3, 1, 79}},
    {{0, 2, 77}, {2, 1, 76}, {3, 1, 74}},
    {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 81}, {2, 1, 84}, {3, 1, 79}},
    {{0, 1, 79}, {1, 1, 77}, {2, 1, 76}, {3, 1, 74}},
    {{0, 1, 72}, {1, 1, 77}, {2, 1, 81}, {3, 1, 77}},
    {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 2, 74}},
};
const std::vector<Partial>& Lead() {
    static const std::vector<Partial> partials{{1, 1, 0}, {2, 0.18, 0}, {3, 0.12, 0.3}, {4, 0.04, 0.2}};
    return partials;
}
const std::vector<Partial>& Keys() {
    static const std::vector<Partial> partials{{1, 1, 0}, {2, 0.3, 0.5}, {3, 0.08, 0.3}};
    return partials;
}
const std::vector<Partial>& Bass() {
    static const std::vector<Partial> partials{{1, 1, 0}, {2, 0.5, 0.3}, {3, 0.15, 0.2}};
    return partials;
}

Note Tone(double pStart, double pLength, double pFreq, double pGain, const std::vector<Partial>& pPartials) {
    Note n;
    n.start = pStart;
    n.length = pLength;
    n.freq = pFreq;
    n.gain = pGain;
    n.partials = pPartials;
    return n;
}

}  // namespace

int SoundSynth::KeyShift(const std::string& pPlaylist) {
    constexpr std::size_t count = std::size(kKeyShifts);
    const char* prefix = "World_";
    const std::size_t prefixLength = std::strlen(prefix);
    if (pPlaylist.size() > prefixLength && pPlaylist.compare(0, prefixLength, prefix) == 0) {
        int world = 0;
        const char* begin = pPlaylist.data() + prefixLength;
        const char* end = pPlaylist.data() + pPlaylist.size();
        const auto result = std::from_chars(begin, end, world);
        if (result.ec == std::errc() && result.ptr == end && world >= 1) {
            return kKeyShifts[static_cast<std::size_t>(world - 1) % count];
        }
    }
    // Any other name still gets a stable key of its own.
    std::uint32_t hash = 2166136261u;
    for (char c : pPlaylist) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return kKeyShifts[hash % count];
}

std::vector<float> SoundSynth::BuildMusicLoop(const std::string& pPlaylist) const {
    const int shift = KeyShift(pPlaylist);
    const double beat = 60.0 / kBeatsPerMinute;
    const int frames = Frames(kBars * 4 * beat, sampleRate_);
    LoopTrack t(sampleRate_, frames);

    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4 * beat;

        // Bass: root held, fifth, a short root leading on.
        const Step bassline[] = {{0, 2, 0}, {2, 1.5, 7}, {3.5, 0.5, 0}};
        for (const Step& s : bassline) {
            Note n = Tone(barStart + s.beat * beat, s.beats * beat * 0.95, Midi(kRoots[bar] + s.note + shift),
                          0.45, Bass());
            n.attack = 0.01;
            n.tau = 0.5;
            n.release = 0.06;
            t.Add(n);
        }

        // Chords: a soft keyboard on beats one and three, spread across the stereo field. Each
        // strum rings into the next one; the last rings on into the first bar.
        for (int half = 0; half < 2; ++half) {
            for (int v = 0; v < 3; ++v) {
                Note n = Tone(barStart + (2 * half + 0.01 * v) * beat, 2.5 * beat,
                              Midi(kChords[bar][v] + shift), half == 0 ? 0.18 : 0.14, Keys());
                n.attack = 0.02;
                n.tau = 1.2;
                n.release = 0.15;
                n.pan = -0.4 + 0.4 * v;
                t.Add(n);
            }
        }

        for (const Step& s : kMelody[bar]) {
            Note n =
                Tone(barStart + s.beat * beat, s.beats * beat * 0.95, Midi(s.note + shift), 0.35, Lead());
            n.attack = 0.012;
            n.tau = 0.6;
            n.release = 0.06;
            n.vibratoHz = 5;
            n.vibratoDepth = 0.002;
            n.pan = 0.15;
            t.Add(n);
        }

        // A quiet shaker on the off-beats keeps it moving.
        for (int b = 0; b < 4; ++b) {
            Noise shaker;
            shaker.start = barStart + (b + 0.5) * beat;
            shaker.length = 0.06;
            shaker.gain = 0.05;
            shaker.attack = 0.003;
            shaker.tau = 0.015;
            shaker.release = 0.02;
            shaker.cutoff = 7000;
            shaker.q = 1.5;
            shaker.pan = -0.3;
            shaker.seed = 0x5AA0u + static_cast<std::uint64_t>(bar * 4 + b);
            t.Add(shaker);
        }
    }
    return t.Finish();
}

}  // namespace ferro::platform
