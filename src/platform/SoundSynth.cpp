#include "platform/SoundSynth.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Random.h"

namespace ferro::platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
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

int Frames(double pSeconds, int pRate) {
    return static_cast<int>(std::lround(pSeconds * pRate));
}

double Midi(double pNote) {
    return 440.0 * std::pow(2.0, (pNote - 69.0) / 12.0);
}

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

template <class Sink>
void RenderNote(const Note& pNote, int pRate, Sink&& pSink) {
    const float* table = SineTable();
    const int first = Frames(pNote.start, pRate);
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
        pSink(first + i, s * e);
    }
}

// The same for a note of steady pitch, the bulk of the music: each partial is a rotating phasor,
// which is several times cheaper than a table lookup and drifts by far less than a float's
// precision over a note.
template <class Sink>
void RenderSteadyNote(const Note& pNote, int pRate, Sink&& pSink) {
    const float* table = SineTable();
    const int first = Frames(pNote.start, pRate);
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
        pSink(first + i, s * e);
    }
}

template <class Sink>
void Render(const Note& pNote, int pRate, Sink&& pSink) {
    if (pNote.freqEnd > 0 || pNote.vibratoDepth > 0) {
        RenderNote(pNote, pRate, pSink);
    } else {
        RenderSteadyNote(pNote, pRate, pSink);
    }
}

// White noise through a state-variable band-pass, scaled to unity gain at its centre.
template <class Sink>
void RenderNoise(const Noise& pNoise, int pRate, Sink&& pSink) {
    const float* table = SineTable();
    const int first = Frames(pNoise.start, pRate);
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
        pSink(first + i, k * v1 * env.Next(table, i) * pNoise.gain);
        cutoff *= sweep;
    }
}

// A cue under construction: mono, growing to fit what is added.
class MonoTrack {
  public:
    explicit MonoTrack(int pRate) : rate_(pRate) {}

    void Add(const Note& pNote) {
        Fit(pNote.start, pNote.length);
        Render(pNote, rate_, [this](int i, double v) { samples_[i] += static_cast<float>(v); });
    }
    void Add(const Noise& pNoise) {
        Fit(pNoise.start, pNoise.length);
        RenderNoise(pNoise, rate_, [this](int i, double v) { samples_[i] += static_cast<float>(v); });
    }

    // Scales the loudest sample to the cue peak.
    std::vector<float> Finish() {
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::fabs(s));
        if (peak > 0) {
            const float scale = SoundSynth::kCuePeak / peak;
            for (float& s : samples_) s *= scale;
        }
        return std::move(samples_);
    }

  private:
    void Fit(double pStart, double pLength) {
        const std::size_t end =
            static_cast<std::size_t>(Frames(pStart, rate_) + std::max(2, Frames(pLength, rate_)));
        if (samples_.size() < end) samples_.resize(end, 0.0f);
    }

    int rate_;
    std::vector<float> samples_;
};

// The music under construction: interleaved stereo of a fixed length. Whatever rings past the
// end is added at the start, which is what makes the loop seamless.
class LoopTrack {
  public:
    LoopTrack(int pRate, int pFrames) : rate_(pRate), frames_(pFrames), samples_(2 * pFrames, 0.0f) {}

    void Add(const Note& pNote) {
        const double l = std::cos((pNote.pan + 1.0) * kPi / 4.0);
        const double r = std::sin((pNote.pan + 1.0) * kPi / 4.0);
        Render(pNote, rate_, [&](int i, double v) { Put(i, v * l, v * r); });
    }
    void Add(const Noise& pNoise) {
        const double l = std::cos((pNoise.pan + 1.0) * kPi / 4.0);
        const double r = std::sin((pNoise.pan + 1.0) * kPi / 4.0);
        RenderNoise(pNoise, rate_, [&](int i, double v) { Put(i, v * l, v * r); });
    }

    std::vector<float> Finish() {
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::fabs(s));
        if (peak > 0) {
            const float scale = SoundSynth::kMusicPeak / peak;
            for (float& s : samples_) s *= scale;
        }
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

const std::vector<Partial> kBell{{1, 1, 0}, {2.0, 0.45, 0.08}, {3.0, 0.25, 0.05}, {4.2, 0.12, 0.03}};
const std::vector<Partial> kChime{{1, 1, 0}, {2.76, 0.4, 0.1}, {5.4, 0.2, 0.06}, {8.93, 0.08, 0.04}};
const std::vector<Partial> kRegisterBell{{1, 1, 0}, {2.4, 0.5, 0.1}, {3.9, 0.3, 0.07}, {5.6, 0.15, 0.05}};
const std::vector<Partial> kSoft{{1, 1, 0}, {2, 0.3, 0.06}, {3, 0.1, 0.04}};
const std::vector<Partial> kBrass{{1, 1, 0},    {2, 0.6, 0},  {3, 0.4, 0},
                                  {4, 0.28, 0}, {5, 0.18, 0}, {6, 0.1, 0}};
const std::vector<Partial> kHorn{{1, 1, 0},   {2, 0.7, 0},  {3, 0.5, 0},  {4, 0.3, 0},
                                 {5, 0.2, 0}, {6, 0.12, 0}, {7, 0.07, 0}, {8, 0.04, 0}};
const std::vector<Partial> kBuzz{{1, 1, 0}, {3, 0.33, 0}, {5, 0.2, 0}, {7, 0.14, 0}};
const std::vector<Partial> kEngine{{1, 1, 0}, {2, 0.5, 0}, {3, 0.33, 0}, {4, 0.25, 0}, {5, 0.2, 0}};

Note Tone(double pStart, double pLength, double pFreq, double pGain, const std::vector<Partial>& pPartials) {
    Note n;
    n.start = pStart;
    n.length = pLength;
    n.freq = pFreq;
    n.gain = pGain;
    n.partials = pPartials;
    return n;
}

void BuildCashCollect(MonoTrack& t) {
    Note a = Tone(0.0, 0.30, Midi(83), 0.8, kBell);
    a.attack = 0.002;
    a.tau = 0.12;
    a.release = 0.08;
    t.Add(a);
    Note b = Tone(0.06, 0.32, Midi(88), 1.0, kBell);
    b.attack = 0.002;
    b.tau = 0.15;
    b.release = 0.1;
    t.Add(b);
}

void BuildMegaCoinCollect(MonoTrack& t) {
    const double notes[] = {88, 95, 100};
    for (int i = 0; i < 3; ++i) {
        Note n = Tone(0.07 * i, 0.45, Midi(notes[i]), 0.7 + 0.15 * i, kChime);
        n.attack = 0.002;
        n.tau = 0.25;
        n.release = 0.15;
        t.Add(n);
    }
    Noise sparkle;
    sparkle.length = 0.4;
    sparkle.gain = 0.25;
    sparkle.attack = 0.02;
    sparkle.release = 0.2;
    sparkle.tau = 0.12;
    sparkle.cutoff = 7000;
    sparkle.q = 4;
    sparkle.seed = 0xC01Du;
    t.Add(sparkle);
}

void BuildStarCollect(MonoTrack& t) {
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        Note n = Tone(0.06 * i, i == 3 ? 0.32 : 0.25, Midi(notes[i]), 0.7 + 0.1 * i, kSoft);
        n.attack = 0.003;
        n.tau = 0.12;
        n.release = 0.08;
        t.Add(n);
    }
}

void BuildLevelUp(MonoTrack& t) {
    Note sweep = Tone(0.0, 0.22, 330, 0.5, kSoft);
    sweep.freqEnd = 990;
    sweep.attack = 0.01;
    sweep.release = 0.05;
    t.Add(sweep);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Note n = Tone(0.2 + 0.08 * i, i == 3 ? 0.3 : 0.26, Midi(notes[i]), 0.8, kSoft);
        n.attack = 0.004;
        n.tau = 0.18;
        n.release = 0.08;
        t.Add(n);
    }
}

void BuildFactoryUnlock(MonoTrack& t) {
    Note pickup = Tone(0.0, 0.16, Midi(67), 0.5, kBrass);
    pickup.attack = 0.02;
    pickup.release = 0.05;
    t.Add(pickup);
    const double chord[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        Note n = Tone(0.16 + 0.015 * i, 0.58, Midi(chord[i]), 0.45, kBrass);
        n.attack = 0.03;
        n.release = 0.15;
        n.tau = 0.8;
        n.vibratoHz = 5;
        n.vibratoDepth = 0.004;
        t.Add(n);
    }
}

void BuildBoxFinished(MonoTrack& t) {
    Note pop = Tone(0.0, 0.09, 420, 1.0, {{1, 1, 0}, {2.3, 0.3, 0.015}});
    pop.freqEnd = 180;
    pop.attack = 0.0015;
    pop.tau = 0.03;
    pop.release = 0.03;
    t.Add(pop);
    Noise knock;
    knock.length = 0.03;
    knock.gain = 0.4;
    knock.attack = 0.0015;
    knock.tau = 0.008;
    knock.release = 0.01;
    knock.cutoff = 1200;
    knock.q = 1.5;
    knock.seed = 0xB0Cu;
    t.Add(knock);
}

void BuildCarBoost(MonoTrack& t) {
    Noise whoosh;
    whoosh.length = 0.5;
    whoosh.attack = 0.04;
    whoosh.release = 0.15;
    whoosh.cutoff = 300;
    whoosh.cutoffEnd = 2500;
    whoosh.q = 2;
    whoosh.seed = 0xCA2u;
    t.Add(whoosh);
    Note engine = Tone(0.0, 0.5, 70, 0.35, kEngine);
    engine.freqEnd = 180;
    engine.attack = 0.03;
    engine.release = 0.15;
    engine.vibratoHz = 28;
    engine.vibratoDepth = 0.03;
    t.Add(engine);
}

void BuildButtonClick(MonoTrack& t) {
    Note tick = Tone(0.0, 0.055, 2200, 1.0, {{1, 1, 0}});
    tick.attack = 0.0015;
    tick.tau = 0.008;
    tick.release = 0.01;
    t.Add(tick);
    Noise edge;
    edge.length = 0.015;
    edge.gain = 0.3;
    edge.attack = 0.0015;
    edge.tau = 0.004;
    edge.release = 0.005;
    edge.cutoff = 4000;
    edge.seed = 0xC11Cu;
    t.Add(edge);
}

void BuildSwoosh(MonoTrack& t, bool pUp) {
    Noise air;
    air.length = 0.24;
    air.attack = 0.06;
    air.release = 0.1;
    air.cutoff = pUp ? 600 : 3200;
    air.cutoffEnd = pUp ? 3200 : 600;
    air.q = 3;
    air.seed = pUp ? 0x0BE9u : 0xC105u;
    t.Add(air);
    Note tone = Tone(0.0, 0.2, pUp ? 440 : 880, 0.25, {{1, 1, 0}});
    tone.freqEnd = pUp ? 880 : 440;
    tone.attack = 0.02;
    tone.release = 0.08;
    t.Add(tone);
}

void BuildSpendMoney(MonoTrack& t) {
    Noise ka;
    ka.length = 0.04;
    ka.gain = 0.7;
    ka.attack = 0.0015;
    ka.tau = 0.01;
    ka.release = 0.01;
    ka.cutoff = 2500;
    ka.q = 1.2;
    ka.seed = 0x5E9Du;
    t.Add(ka);
    Note thunk = Tone(0.0, 0.05, 180, 0.5, {{1, 1, 0}, {2, 0.3, 0}});
    thunk.freqEnd = 120;
    thunk.attack = 0.0015;
    thunk.tau = 0.015;
    thunk.release = 0.015;
    t.Add(thunk);
    const double notes[] = {96, 100};
    for (int i = 0; i < 2; ++i) {
        Note ching = Tone(0.07 + 0.005 * i, 0.45, Midi(notes[i]), 0.8, kRegisterBell);
        ching.attack = 0.002;
        ching.tau = 0.2;
        ching.release = 0.15;
        t.Add(ching);
    }
}

void BuildShipHorn(MonoTrack& t) {
    const double notes[] = {43, 50};
    for (int i = 0; i < 2; ++i) {
        Note n = Tone(0.0, 0.78, Midi(notes[i]), i == 0 ? 1.0 : 0.5, kHorn);
        n.attack = 0.08;
        n.release = 0.2;
        n.vibratoHz = 4;
        n.vibratoDepth = 0.003;
        t.Add(n);
    }
}

void BuildError(MonoTrack& t) {
    for (int pulse = 0; pulse < 2; ++pulse) {
        const double start = 0.18 * pulse;
        const double freqs[] = {155, 160};
        for (int i = 0; i < 2; ++i) {
            Note n = Tone(start, 0.15, freqs[i], i == 0 ? 1.0 : 0.7, kBuzz);
            n.attack = 0.01;
            n.release = 0.04;
            t.Add(n);
        }
    }
}

void BuildStockSellCoins(MonoTrack& t) {
    Random random(0x5701Cu);
    const double notes[] = {83, 86, 88, 91, 95};
    for (int i = 0; i < 6; ++i) {
        const double start = 0.06 * i + random.Range(0.0f, 0.03f);
        Note n = Tone(start, 0.25, Midi(notes[random.Range(0, 5)]), random.Range(0.6f, 1.0f), kBell);
        n.attack = 0.002;
        n.tau = 0.1;
        n.release = 0.08;
        t.Add(n);
    }
}

void BuildHappyStars(MonoTrack& t) {
    Random random(0x5A25u);
    const double notes[] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < 8; ++i) {
        const double start = 0.055 * i + random.Range(0.0f, 0.02f);
        Note n = Tone(start, 0.22, Midi(notes[random.Range(0, 6)]), random.Range(0.5f, 1.0f), kChime);
        n.attack = 0.002;
        n.tau = 0.08;
        n.release = 0.08;
        t.Add(n);
    }
    Noise shimmer;
    shimmer.length = 0.6;
    shimmer.gain = 0.15;
    shimmer.attack = 0.05;
    shimmer.release = 0.3;
    shimmer.cutoff = 9000;
    shimmer.q = 3;
    shimmer.seed = 0x5A26u;
    t.Add(shimmer);
}

void BuildFallbackTone(MonoTrack& t) {
    Note n = Tone(0.0, 0.15, 660, 1.0, {{1, 1, 0}, {2, 0.15, 0}});
    n.attack = 0.01;
    n.release = 0.06;
    t.Add(n);
}

void BuildPopUpOpen(MonoTrack& t) {
    BuildSwoosh(t, true);
}
void BuildPopUpClose(MonoTrack& t) {
    BuildSwoosh(t, false);
}

struct Recipe {
    const char* name;
    void (*build)(MonoTrack&);
};

// Every cue the game plays, in the order CueNames lists them; the fallback is not among them.
constexpr Recipe kCues[] = {
    {"CashCollect", BuildCashCollect},
    {"MegaCoinCollect", BuildMegaCoinCollect},
    {"StarCollect", BuildStarCollect},
    {"LevelUp", BuildLevelUp},
    {"FactoryUnlock", BuildFactoryUnlock},
    {"BoxFinished", BuildBoxFinished},
    {"CarBoost", BuildCarBoost},
    {"ButtonClick", BuildButtonClick},
    {"PopUpOpen", BuildPopUpOpen},
    {"PopUpClose", BuildPopUpClose},
    {"SpendMoney", BuildSpendMoney},
    {"ShipHorn", BuildShipHorn},
    {"Error", BuildError},
    {"StockSellCoins", BuildStockSellCoins},
    {"HappyStars", BuildHappyStars},
};

int CueIndex(const std::string& pName) {
    for (std::size_t i = 0; i < std::size(kCues); ++i) {
        if (pName == kCues[i].name) return static_cast<int>(i);
    }
    return -1;
}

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
const std::vector<Partial> kLead{{1, 1, 0}, {2, 0.18, 0}, {3, 0.12, 0.3}, {4, 0.04, 0.2}};
const std::vector<Partial> kKeys{{1, 1, 0}, {2, 0.3, 0.5}, {3, 0.08, 0.3}};
const std::vector<Partial> kBass{{1, 1, 0}, {2, 0.5, 0.3}, {3, 0.15, 0.2}};

}  // namespace

SoundSynth::SoundSynth(int pSampleRate) : sampleRate_(std::max(8000, pSampleRate)) {}

std::vector<std::string> SoundSynth::CueNames() {
    std::vector<std::string> names;
    for (const Recipe& r : kCues) names.emplace_back(r.name);
    return names;
}

bool SoundSynth::HasCue(const std::string& pName) {
    return CueIndex(pName) >= 0;
}

std::vector<float> SoundSynth::BuildCue(const std::string& pName) const {
    MonoTrack t(sampleRate_);
    const int index = CueIndex(pName);
    if (index >= 0) {
        kCues[index].build(t);
    } else {
        BuildFallbackTone(t);
    }
    return t.Finish();
}

std::vector<float> SoundSynth::BuildFallback() const {
    MonoTrack t(sampleRate_);
    BuildFallbackTone(t);
    return t.Finish();
}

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
                          0.45, kBass);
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
                              Midi(kChords[bar][v] + shift), half == 0 ? 0.18 : 0.14, kKeys);
                n.attack = 0.02;
                n.tau = 1.2;
                n.release = 0.15;
                n.pan = -0.4 + 0.4 * v;
                t.Add(n);
            }
        }

        for (const Step& s : kMelody[bar]) {
            Note n = Tone(barStart + s.beat * beat, s.beats * beat * 0.95, Midi(s.note + shift), 0.35, kLead);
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
