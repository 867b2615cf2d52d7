#include "platform/SoundSynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Random.h"

namespace ferro::platform::synth {

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxPartials = 8;

// A sine table with linear interpolation is far cheaper than std::sin and exact enough for
// music (error around 1e-7); it keeps the music loop's start-up synthesis fast.
const float* SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        return t;
    }();
    return table.data();
}

// Sine of a phase given in turns, 0 <= pTurns < 1.
inline double SinTurns(const float* pTable, double pTurns) {
    const double x = pTurns * kTableSize;
    const int i = static_cast<int>(x);
    const double frac = x - i;
    return pTable[i] + (pTable[i + 1] - pTable[i]) * frac;
}

// Raised-cosine ramp from 0 at 0 to 1 at 1: no corner at either end, so nothing clicks.
inline double Smooth(const float* pTable, double pU) {
    const double s = SinTurns(pTable, 0.25 * std::clamp(pU, 0.0, 1.0));
    return s * s;
}

// Envelope shared by tones and noise: smooth attack, exponential decay, smooth release that
// ends exactly at zero on the last sample.
class Envelope {
  public:
    Envelope(double pAttack, double pRelease, double pTau, int pCount, int pRate)
        : count_(pCount),
          attack_(std::max(1.0, pAttack * pRate)),
          release_(std::max(1.0, pRelease * pRate)),
          step_(pTau > 0 ? std::exp(-1.0 / (pTau * pRate)) : 1.0) {}

    double Next(const float* pTable, int pIndex) {
        double env = decay_;
        if (pIndex < attack_) env *= Smooth(pTable, pIndex / attack_);
        const int left = count_ - 1 - pIndex;
        if (left < release_) env *= Smooth(pTable, left / release_);
        decay_ *= step_;
        return env;
    }

  private:
    int count_;
    double attack_;
    double release_;
    double step_;
    double decay_ = 1.0;
};

// A note whose pitch moves: a glide, a vibrato or both.
void RenderBending(const Note& pNote, int pRate, double* pOut) {
    const float* table = SineTable();
    const int count = std::max(2, Frames(pNote.length, pRate));

    // Partials that would rise above the audible band anywhere in the note are left out, which
    // keeps the inner loop free of per-sample checks.
    const double highest = std::max(pNote.freq, pNote.freqEnd) * (1.0 + pNote.vibratoDepth);
    struct Osc {
        double phase, step, amplitude, decay;
    };
    std::array<Osc, kMaxPartials> osc{};
    int oscCount = 0;
    const Partial sine;
    const Partial* partials = pNote.partials.empty() ? &sine : pNote.partials.data();
    const std::size_t partialCount = pNote.partials.empty() ? 1 : pNote.partials.size();
    for (std::size_t i = 0; i < partialCount; ++i) {
        const Partial& p = partials[i];
        if (oscCount == kMaxPartials) break;
        if (highest * p.ratio >= 0.45 * pRate) continue;
        osc[oscCount++] = Osc{0.0, pNote.freq * p.ratio / pRate, p.gain,
                              p.tau > 0 ? std::exp(-1.0 / (p.tau * pRate)) : 1.0};
    }

    Envelope env(pNote.attack, pNote.release, pNote.tau, count, pRate);
    const double glide = pNote.freqEnd > 0 ? std::pow(pNote.freqEnd / pNote.freq, 1.0 / count) : 1.0;
    const bool bends = glide != 1.0 || pNote.vibratoDepth > 0;
    const double vibratoStep = pNote.vibratoHz / pRate;
    double glided = 1.0;
    double vibratoPhase = 0;
    for (int i = 0; i < count; ++i) {
        const double e = env.Next(table, i) * pNote.gain;
        double bend = 1.0;
        if (bends) {
            bend = glided;
            glided *= glide;
            if (pNote.vibratoDepth > 0) {
                bend *= 1.0 + pNote.vibratoDepth * SinTurns(table, vibratoPhase);
                vibratoPhase += vibratoStep;
                if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
            }
        }
        double s = 0;
        for (int k = 0; k < oscCount; ++k) {
            Osc& o = osc[k];
            s += o.amplitude * SinTurns(table, o.phase);
            o.phase += o.step * bend;
            if (o.phase >= 1.0) o.phase -= 1.0;
            o.amplitude *= o.decay;
        }
        pOut[i] = s * e;
    }
}

// The same for a note of steady pitch, the bulk of the music: each partial is a rotating phasor,
// which is several times cheaper than a table lookup and drifts by far less than a float's
// precision over a note.
void RenderSteady(const Note& pNote, int pRate, double* pOut) {
    const float* table = SineTable();
    const int count = std::max(2, Frames(pNote.length, pRate));
    std::array<double, kMaxPartials> re{}, im{}, rotRe{}, rotIm{}, amplitude{}, decay{};
    int oscCount = 0;
    const Partial sine;
    const Partial* partials = pNote.partials.empty() ? &sine : pNote.partials.data();
    const std::size_t partialCount = pNote.partials.empty() ? 1 : pNote.partials.size();
    for (std::size_t i = 0; i < partialCount && oscCount < kMaxPartials; ++i) {
        const Partial& p = partials[i];
        const double f = pNote.freq * p.ratio;
        if (f >= 0.45 * pRate) continue;
        re[oscCount] = 1.0;
        im[oscCount] = 0.0;
        rotRe[oscCount] = std::cos(2.0 * kPi * f / pRate);
        rotIm[oscCount] = std::sin(2.0 * kPi * f / pRate);
        amplitude[oscCount] = p.gain;
        decay[oscCount] = p.tau > 0 ? std::exp(-1.0 / (p.tau * pRate)) : 1.0;
        ++oscCount;
    }
    Envelope env(pNote.attack, pNote.release, pNote.tau, count, pRate);
    for (int i = 0; i < count; ++i) {
        const double e = env.Next(table, i) * pNote.gain;
        double s = 0;
        for (int k = 0; k < oscCount; ++k) {
            s += amplitude[k] * im[k];
            const double r = re[k] * rotRe[k] - im[k] * rotIm[k];
            im[k] = im[k] * rotRe[k] + re[k] * rotIm[k];
            re[k] = r;
            amplitude[k] *= decay[k];
        }
        pOut[i] = s * e;
    }
}

// White noise through a state-variable band-pass, scaled to unity gain at its centre.
void RenderBand(const Noise& pNoise, int pRate, double* pOut) {
    const float* table = SineTable();
    const int count = std::max(2, Frames(pNoise.length, pRate));
    const double maxCutoff = 0.4 * pRate;
    Random random(pNoise.seed);
    Envelope env(pNoise.attack, pNoise.release, pNoise.tau, count, pRate);
    const double k = 1.0 / pNoise.q;
    const double sweep = pNoise.cutoffEnd > 0 ? std::pow(pNoise.cutoffEnd / pNoise.cutoff, 1.0 / count) : 1.0;
    double cutoff = pNoise.cutoff;
    double ic1 = 0, ic2 = 0;
    for (int i = 0; i < count; ++i) {
        const double g = std::tan(kPi * std::min(cutoff, maxCutoff) / pRate);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v0 = random.Range(-1.0f, 1.0f);
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        pOut[i] = k * v1 * env.Next(table, i) * pNoise.gain;
        cutoff *= sweep;
    }
}

}  // namespace

int Frames(double pSeconds, int pRate) {
    return static_cast<int>(std::lround(pSeconds * pRate));
}

double Midi(double pNote) {
    return 440.0 * std::pow(2.0, (pNote - 69.0) / 12.0);
}

VoiceSamples Render(const Note& pNote, int pRate) {
    VoiceSamples voice{
        Frames(pNote.start, pRate),
        std::vector<double>(static_cast<std::size_t>(std::max(2, Frames(pNote.length, pRate))))};
    if (pNote.freqEnd > 0 || pNote.vibratoDepth > 0) {
        RenderBending(pNote, pRate, voice.samples.data());
    } else {
        RenderSteady(pNote, pRate, voice.samples.data());
    }
    return voice;
}

VoiceSamples Render(const Noise& pNoise, int pRate) {
    VoiceSamples voice{
        Frames(pNoise.start, pRate),
        std::vector<double>(static_cast<std::size_t>(std::max(2, Frames(pNoise.length, pRate))))};
    RenderBand(pNoise, pRate, voice.samples.data());
    return voice;
}

void ScaleToPeak(std::vector<float>& pSamples, float pPeak) {
    float peak = 0;
    for (float s : pSamples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    const float scale = pPeak / peak;
    for (float& s : pSamples) s *= scale;
}

}  // namespace ferro::platform::synth
