/*
 * Builds the synthesiser's cues and music loops and measures the samples themselves, so no sound
 * device is involved. An FFT-based centroid, the RMS and the peak turn each sound into a few
 * numbers that the tests compare with limits or with each other. The cues, the fallback tone and
 * the World_1 loop are built once on first use and shared read-only between tests. Two further
 * tests look at exact bytes: one compares two synthesisers, the other compares hashes with stored
 * values, so the latter fails on changes too small for the measurements to notice.
 */
#include "platform/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ferro::platform::SoundSynth;

constexpr int kRate = SoundSynth::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 transform. The length must be a power of two, because both the reordering and
// the merging work by halving it.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Moves each element to the index with its bits reversed, keeping j as a counter that carries
    // from the top bit downwards. For n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Each pair is met twice, once from either side; swapping only when i is the smaller keeps
        // the second meeting from undoing the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of half the length into one of length len, doubling until the
    // whole array is a single transform. The factor w turns by one step of the circle per element.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= unit;
            }
        }
    }
}

// Power-weighted mean frequency of samples [pFrom, pTo) of one channel of `pSamples`, whose
// frames are `pStride` samples apart.
double Centroid(const std::vector<float>& pSamples, std::size_t pFrom, std::size_t pTo,
                std::size_t pStride = 1) {
    // The window is a power of two, as Fft needs. Bin k stands for k * kRate / 1024 Hz, and
    // windows start half a window apart so that sound faded out at the edge of one is near the
    // middle of the next.
    constexpr std::size_t kWindow = 1024;
    constexpr std::size_t kHop = 512;
    std::vector<double> power(kWindow / 2, 0.0);
    std::vector<std::complex<double>> frame(kWindow);
    for (std::size_t start = pFrom; start < pTo; start += kHop) {
        for (std::size_t i = 0; i < kWindow; ++i) {
            // The Hann weight fades each window to zero at its start and end; a hard cut would
            // smear energy over all bins and shift the mean.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kWindow);
            const std::size_t at = start + i;
            // Windows that run past the end are filled up with zeros, so a range shorter than one
            // window still gives a result. With a stride of 2 this reads the first channel of a
            // stereo sound.
            frame[i] = at < pTo ? pSamples[at * pStride] * hann : 0.0;
        }
        Fft(frame);
        // The input is real, so the upper half of the spectrum mirrors the lower and is left out.
        for (std::size_t k = 0; k < kWindow / 2; ++k) power[k] += std::norm(frame[k]);
    }
    double weighted = 0, total = 0;
    // Bin 0 is a constant offset, not a tone. It would add to the total without adding to the
    // weighted sum, and so pull the mean down.
    for (std::size_t k = 1; k < kWindow / 2; ++k) {
        weighted += power[k] * static_cast<double>(k) * kRate / kWindow;
        total += power[k];
    }
    // A silent range has no power to divide by and reports 0.
    return total > 0 ? weighted / total : 0.0;
}

// Here pFrom and pTo count frames, and pChannel picks the sample within each frame. An empty range
// gives 0.
double Rms(const std::vector<float>& pSamples, std::size_t pFrom, std::size_t pTo, std::size_t pStride = 1,
           std::size_t pChannel = 0) {
    double sum = 0;
    for (std::size_t i = pFrom; i < pTo; ++i) {
        const double s = pSamples[i * pStride + pChannel];
        sum += s * s;
    }
    return pTo > pFrom ? std::sqrt(sum / static_cast<double>(pTo - pFrom)) : 0.0;
}

// Takes the largest absolute value over raw samples, not frames, so a stereo sound is covered in
// full by passing its whole size.
float Peak(const std::vector<float>& pSamples, std::size_t pFrom, std::size_t pTo) {
    float peak = 0;
    for (std::size_t i = pFrom; i < pTo; ++i) peak = std::max(peak, std::fabs(pSamples[i]));
    return peak;
}

// What the cues are told apart by: length in seconds, mean frequency in Hz, and how that frequency
// moves over time.
struct Character {
    double seconds;
    double centroid;
    // Centroid of the second half over that of the first: above 1 rises, below 1 falls.
    double trend;
};

// Measures the whole cue and then each half on its own. A first half centred on 600 Hz and a
// second on 900 Hz give a trend of 1.5.
Character Describe(const std::vector<float>& pCue) {
    const std::size_t n = pCue.size();
    return {static_cast<double>(n) / kRate, Centroid(pCue, 0, n),
            Centroid(pCue, n / 2, n) / Centroid(pCue, 0, n / 2)};
}

const std::map<std::string, std::vector<float>>& Cues() {
    // A function-local static is initialised on the first call only, so synthesis is paid for once
    // however many tests ask. The tests that add the fallback to the map work on a copy.
    static const std::map<std::string, std::vector<float>> cues = [] {
        SoundSynth synth;
        std::map<std::string, std::vector<float>> built;
        for (const std::string& name : SoundSynth::CueNames()) built[name] = synth.BuildCue(name);
        return built;
    }();
    return cues;
}

const std::vector<float>& Fallback() {
    static const std::vector<float> fallback = SoundSynth().BuildFallback();
    return fallback;
}

const std::vector<float>& World1() {
    static const std::vector<float> loop = SoundSynth().BuildMusicLoop("World_1");
    return loop;
}

TEST(SoundSynthCues, EveryGameCueIsThere) {
    const std::vector<std::string> names = SoundSynth::CueNames();
    // These names are a minimum: more cues may exist without failing here. The set comparison
    // below rejects a name that is listed twice.
    for (const char* wanted : {"CashCollect", "MegaCoinCollect", "StarCollect", "LevelUp", "FactoryUnlock",
                               "BoxFinished", "CarBoost", "ButtonClick", "PopUpOpen", "PopUpClose",
                               "SpendMoney", "ShipHorn", "Error", "StockSellCoins", "HappyStars"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
        EXPECT_TRUE(SoundSynth::HasCue(wanted)) << wanted;
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(SoundSynthCues, EveryCueIsAudibleUnclippedAndClickFree) {
    std::map<std::string, std::vector<float>> all = Cues();
    all["(fallback)"] = Fallback();
    const std::size_t edge = kRate / 4000;  // a quarter of a millisecond
    for (const auto& [name, cue] : all) {
        SCOPED_TRACE(name);
        // Stops the test early on a cue too short to measure, since the unsigned subtraction of
        // edge from its size would otherwise wrap around.
        ASSERT_GT(cue.size(), 2 * edge);
        const double seconds = static_cast<double>(cue.size()) / kRate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 0.8);
        EXPECT_TRUE(std::all_of(cue.begin(), cue.end(), [](float s) { return std::isfinite(s); }));

        const float peak = Peak(cue, 0, cue.size());
        EXPECT_LE(peak, 1.0f);
        // Each cue, whatever its recipe, must come out scaled to the same peak.
        EXPECT_NEAR(peak, SoundSynth::kCuePeak, 1e-5);
        // A single tall spike could satisfy the peak check while being barely heard; the RMS asks
        // for sound throughout.
        EXPECT_GT(Rms(cue, 0, cue.size()), 0.05);

        // Starting or stopping on a non-zero sample is heard as a click.
        EXPECT_LE(std::fabs(cue.front()), 1e-4f);
        EXPECT_LE(std::fabs(cue.back()), 1e-4f);
        // The first and last samples alone do not prove a soft edge, so the whole quarter
        // millisecond at either end must stay below a quarter of the peak.
        EXPECT_LE(Peak(cue, 0, edge), 0.25f * peak);
        EXPECT_LE(Peak(cue, cue.size() - edge, cue.size()), 0.25f * peak);
    }
}

TEST(SoundSynthCues, NoTwoCuesSoundAlike) {
    std::map<std::string, std::vector<float>> all = Cues();
    all["(fallback)"] = Fallback();
    std::map<std::string, Character> described;
    for (const auto& [name, cue] : all) described[name] = Describe(cue);
    for (auto a = described.begin(); a != described.end(); ++a) {
        for (auto b = std::next(a); b != described.end(); ++b) {
            const Character& x = a->second;
            const Character& y = b->second;
            // One clear difference is enough. The larger value goes over the smaller, so the order
            // of the pair does not matter: 1000 Hz against 1100 Hz is a ratio of 1.1 and counts as
            // the same pitch, while 0.2 s against 0.3 s is 1.5 and counts as a different length.
            const bool pitch = std::max(x.centroid, y.centroid) / std::min(x.centroid, y.centroid) > 1.15;
            const bool length = std::max(x.seconds, y.seconds) / std::min(x.seconds, y.seconds) > 1.25;
            const bool shape = std::fabs(x.trend - y.trend) > 0.15;
            EXPECT_TRUE(pitch || length || shape)
                << a->first << " and " << b->first << ": " << x.centroid << " Hz / " << y.centroid << " Hz, "
                << x.seconds << " s / " << y.seconds << " s, trend " << x.trend << " / " << y.trend;
        }
    }
}

TEST(SoundSynthCues, EachCueHasItsCharacter) {
    struct Case {
        const char* cue;
        double minCentroid;
        double maxCentroid;
        double maxSeconds;
        int direction;  // +1 rises, -1 falls, 0 either
    };
    // A lower limit of 0 leaves that side open, and 20000 is a generous upper one, so such rows
    // mainly test length and direction.
    const Case cases[] = {
        {"ShipHorn", 0, 400, 0.8, 0},         {"Error", 0, 400, 0.8, 0},
        {"BoxFinished", 0, 1000, 0.15, 0},    {"ButtonClick", 1000, 20000, 0.1, 0},
        {"CashCollect", 800, 3000, 0.5, 0},   {"MegaCoinCollect", 1500, 20000, 0.8, 0},
        {"HappyStars", 2000, 20000, 0.8, 0},  {"SpendMoney", 1500, 20000, 0.8, 0},
        {"StarCollect", 800, 20000, 0.8, +1}, {"LevelUp", 0, 20000, 0.8, +1},
        {"PopUpOpen", 0, 20000, 0.4, +1},     {"PopUpClose", 0, 20000, 0.4, -1},
        {"CarBoost", 0, 20000, 0.8, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        const Character ch = Describe(Cues().at(c.cue));
        EXPECT_GE(ch.centroid, c.minCentroid);
        EXPECT_LE(ch.centroid, c.maxCentroid);
        EXPECT_LE(ch.seconds, c.maxSeconds);
        if (c.direction > 0) {
            // The limits stand a tenth away from 1 on either side, so a cue whose pitch hardly
            // moves passes as neither rising nor falling.
            EXPECT_GT(ch.trend, 1.1);
        } else if (c.direction < 0) {
            EXPECT_LT(ch.trend, 0.9);
        }
    }
    // The diamond chime sits above the plain coin.
    EXPECT_GT(Describe(Cues().at("MegaCoinCollect")).centroid,
              1.3 * Describe(Cues().at("CashCollect")).centroid);
}

TEST(SoundSynthCues, UnknownNamesGiveTheFallbackTone) {
    SoundSynth synth;
    // Lookup is exact: a different case or a trailing space makes a name unknown, just like one
    // that was never defined.
    for (const char* name : {"NoSuchCue", "", "cashcollect", "CashCollect "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SoundSynth::HasCue(name));
        EXPECT_EQ(synth.BuildCue(name), Fallback());
    }
    // The reverse check: a listed cue that came out as the fallback would mean its recipe was not
    // found.
    for (const auto& [name, cue] : Cues()) EXPECT_NE(cue, Fallback()) << name;
}

TEST(SoundSynth, GivesTheSameBytesEveryTime) {
    // Two synthesisers of their own, at a low rate to keep the test quick; the rate changes
    // nothing about where the numbers come from.
    SoundSynth first(16000);
    SoundSynth second(16000);
    std::vector<std::string> names = SoundSynth::CueNames();
    names.push_back("NoSuchCue");
    for (const std::string& name : names) {
        const std::vector<float> a = first.BuildCue(name);
        const std::vector<float> b = second.BuildCue(name);
        // The sizes must agree before the bytes are compared, or memcmp would read past the
        // shorter buffer.
        ASSERT_EQ(a.size(), b.size()) << name;
        // Comparing bytes is stricter than comparing floats, which would treat 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << name;
    }
    const std::vector<float> a = first.BuildMusicLoop("World_1");
    const std::vector<float> b = second.BuildMusicLoop("World_1");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// Hashes the bytes of the samples with 64-bit FNV-1a; the unsigned multiplication is meant to
// wrap. The sample count goes in front, so a change of length can be told from a change of
// content. The bytes are taken as they lie in memory, so the result depends on the machine's byte
// order.
std::string Fingerprint(const std::vector<float>& pSamples) {
    std::uint64_t hash = 14695981039346656037ull;
    for (float s : pSamples) {
        unsigned char bytes[sizeof s];
        std::memcpy(bytes, &s, sizeof s);
        for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    }
    // The longest text is 20 digits, ":0x", 16 hex digits and the terminator, 40 characters in
    // all.
    char text[48];
    std::snprintf(text, sizeof text, "%zu:0x%016llx", pSamples.size(), static_cast<unsigned long long>(hash));
    return text;
}

// Every sample of every sound, as the game has always made them: a change to any recipe or to the
// synthesis shows here. When a sound is redrawn on purpose, the new fingerprint is printed for
// copying in.
TEST(SoundSynth, MakesEverySoundSampleForSampleAsBefore) {
    const std::map<std::string, std::string> expected = {
        {"BoxFinished", "4320:0xad385f36bdb343a3"},      {"ButtonClick", "2640:0xf0063d74b41bc1b4"},
        {"CarBoost", "24000:0x1cb002d25f4f9fef"},        {"CashCollect", "18240:0xa9bcdfa8168782c4"},
        {"Error", "15840:0xbb7a799f39444505"},           {"FactoryUnlock", "37680:0x6e58865e3bb34ee4"},
        {"HappyStars", "29847:0x1781dc776c7d4e95"},      {"LevelUp", "35520:0x85b158a6b01bb8e1"},
        {"MegaCoinCollect", "28320:0xd405f31b7a3e1f0e"}, {"PopUpClose", "11520:0x5a5173609d5eb027"},
        {"PopUpOpen", "11520:0xba4c33fd6b20aa16"},       {"ShipHorn", "37440:0x88fe6ebd8afb0fb7"},
        {"SpendMoney", "25200:0x967c2d19260f6501"},      {"StarCollect", "24000:0x5a1a4598cfd0a3fa"},
        {"StockSellCoins", "27149:0x8e0d0e8af6a4e9b4"},
    };
    // The loop below walks only the cues that exist, so this count is what catches one that has
    // disappeared.
    EXPECT_EQ(expected.size(), Cues().size());
    for (const auto& [name, cue] : Cues()) {
        const auto it = expected.find(name);
        // A cue without a stored entry is compared with an empty text, which no fingerprint
        // equals, so it fails and prints the value to store.
        EXPECT_EQ(Fingerprint(cue), it == expected.end() ? "" : it->second) << name;
    }
    EXPECT_EQ(Fingerprint(Fallback()), "7200:0x412f25d05dfb6c6c") << "fallback";
    EXPECT_EQ(Fingerprint(World1()), "1920000:0xc06dbaffce1b2f87") << "World_1";
    // 640000 samples are 320000 stereo frames, which is 20 s at 16 kHz. This also covers a second
    // key and a second rate.
    EXPECT_EQ(Fingerprint(SoundSynth(16000).BuildMusicLoop("World_3")), "640000:0x3b9a64d5fbc9f59d")
        << "World_3 at 16 kHz";
}

TEST(SoundSynthMusic, WorldLoopIsCalmFullAndUnderTheEffects) {
    const std::vector<float>& loop = World1();
    // Left and right samples alternate, so an odd count would mean half a frame.
    ASSERT_EQ(loop.size() % 2, 0u);
    const std::size_t frames = loop.size() / 2;
    const double seconds = static_cast<double>(frames) / kRate;
    EXPECT_GE(seconds, 16.0);
    EXPECT_LE(seconds, 30.0);

    const float peak = Peak(loop, 0, loop.size());
    EXPECT_LE(peak, SoundSynth::kMusicPeak + 1e-6f);
    EXPECT_LT(peak, SoundSynth::kCuePeak);
    EXPECT_GT(peak, 0.5f * SoundSynth::kMusicPeak);

    // No stretch of the tune falls silent, on either side.
    const std::size_t window = 2 * kRate;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // Steps through whole two-second blocks; a shorter remainder at the end is not measured.
        for (std::size_t from = 0; from + window <= frames; from += window) {
            EXPECT_GT(Rms(loop, from, from + window, 2, channel), 0.01)
                << "channel " << channel << " at " << from;
        }
    }
}

TEST(SoundSynthMusic, LoopEndRunsSmoothlyIntoItsStart) {
    const std::vector<float>& loop = World1();
    const long frames = static_cast<long>(loop.size() / 2);
    for (long channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        // Wraps any frame number into the loop, negative ones included, so frame -1 is the last
        // one and the seam can be read like any other place.
        const auto at = [&](long f) {
            f %= frames;
            if (f < 0) f += frames;
            return static_cast<double>(loop[static_cast<std::size_t>(2 * f + channel)]);
        };
        // A cut shows as a kink: a second difference far beyond that of the samples around it.
        const auto bend = [&](long f) { return std::fabs(at(f + 1) - 2 * at(f) + at(f - 1)); };
        // The yardstick is the sharpest bend among some 400 frames on either side of the seam,
        // starting at 2 so that no triple reaches across it. For scale, samples 0.1, 0.2, 0.3 bend
        // by 0, and 0.1, 0.2, 0.5 by 0.2.
        double around = 0;
        for (long f = 2; f < 400; ++f) around = std::max({around, bend(f), bend(frames - f)});
        // In silence every bend is 0 and the limits below would hold without proving anything.
        ASSERT_GT(around, 0.0);
        // Frames 0 and frames - 1 are the two whose neighbours lie on both sides of the seam.
        EXPECT_LE(bend(0), 2 * around);
        EXPECT_LE(bend(frames - 1), 2 * around);
    }
}

TEST(SoundSynthMusic, OtherPlaylistsPlayTheTuneInAnotherKey) {
    EXPECT_EQ(SoundSynth::KeyShift("World_1"), 0);
    std::set<int> shifts;
    for (int world = 2; world <= 8; ++world) {
        const int shift = SoundSynth::KeyShift("World_" + std::to_string(world));
        EXPECT_NE(shift, 0) << world;
        EXPECT_LE(std::abs(shift), 6) << world;
        shifts.insert(shift);
    }
    // Seven worlds and seven different shifts, so no two of them share a key.
    EXPECT_EQ(shifts.size(), 7u);
    // Names outside the numbered worlds may get any shift, as long as it is the same each time and
    // stays within six semitones.
    for (const char* name : {"Menu", "", "World_x", "World_0"}) {
        EXPECT_EQ(SoundSynth::KeyShift(name), SoundSynth::KeyShift(name)) << name;
        EXPECT_LE(std::abs(SoundSynth::KeyShift(name)), 6) << name;
    }

    const std::vector<float> other = SoundSynth().BuildMusicLoop("World_2");
    ASSERT_EQ(other.size(), World1().size());
    EXPECT_NE(other, World1());
    const std::size_t span = 4 * kRate;
    const double ratio = Centroid(other, 0, span, 2) / Centroid(World1(), 0, span, 2);
    // A shift of n semitones multiplies every frequency by 2^(n/12), so +3 would give about 1.19.
    // The centroid has to move by the same factor, which shows that the tune was transposed rather
    // than altered.
    EXPECT_NEAR(ratio, std::pow(2.0, SoundSynth::KeyShift("World_2") / 12.0), 0.03);
}

}  // namespace
