#include "platform/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations while a test asks for it. Replacing operator new here replaces it for
// the whole test program; outside a counted stretch it only forwards to malloc.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t pSize) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(pSize == 0 ? 1 : pSize);
}
}  // namespace

void* operator new(std::size_t pSize) {
    if (void* p = CountedAlloc(pSize)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t pSize) {
    if (void* p = CountedAlloc(pSize)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t pSize, const std::nothrow_t&) noexcept {
    return CountedAlloc(pSize);
}
void* operator new[](std::size_t pSize, const std::nothrow_t&) noexcept {
    return CountedAlloc(pSize);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using ferro::platform::Mixer;

// The mixer's rules do not depend on the rate; a low one keeps the start-up synthesis quick
// under the sanitizers.
constexpr int kRate = 16000;
constexpr int kRamp = Mixer::kRampFrames;

// A cue or tune expected in the output: `samples` is mono (cue) or interleaved stereo (music),
// starting at output frame `from`, cut off at frame `until`.
struct Expected {
    const std::vector<float>* samples;
    bool stereo;
    long from;
    long until = 1L << 40;
    bool loops = false;
};

// What the mixer should produce: the sum of everything playing, clamped. Gain ramps are not
// modelled, so only frames where every gain is settled may be compared.
std::vector<float> Reference(const std::vector<Expected>& pParts, long pFrames) {
    std::vector<float> out(static_cast<std::size_t>(2 * pFrames), 0.0f);
    for (long f = 0; f < pFrames; ++f) {
        float left = 0, right = 0, effects = 0;
        for (const Expected& e : pParts) {
            if (f < e.from || f >= e.until) continue;
            long at = f - e.from;
            const long length = static_cast<long>(e.samples->size()) / (e.stereo ? 2 : 1);
            if (e.loops) at %= length;
            if (at >= length) continue;
            if (e.stereo) {
                left += (*e.samples)[static_cast<std::size_t>(2 * at)];
                right += (*e.samples)[static_cast<std::size_t>(2 * at + 1)];
            } else {
                effects += (*e.samples)[static_cast<std::size_t>(at)];
            }
        }
        out[static_cast<std::size_t>(2 * f)] = std::clamp(left + effects, -1.0f, 1.0f);
        out[static_cast<std::size_t>(2 * f + 1)] = std::clamp(right + effects, -1.0f, 1.0f);
    }
    return out;
}

class MixerTest : public ::testing::Test {
  protected:
    // The tune is built off the caller's thread; these tests hear it from its first frame.
    MixerTest() { mixer.WaitForMusic(); }

    // Mixes `pFrames` more frames in buffers of `pChunk`, appending them to `output`.
    void Run(long pFrames, int pChunk = 333) {
        std::vector<float> buffer(static_cast<std::size_t>(2 * pChunk));
        for (long done = 0; done < pFrames;) {
            const int n = static_cast<int>(std::min<long>(pChunk, pFrames - done));
            std::fill(buffer.begin(), buffer.end(), 7.0f);  // Mix must write every sample
            mixer.Mix(buffer.data(), n);
            output.insert(output.end(), buffer.begin(), buffer.begin() + 2 * n);
            done += n;
        }
    }
    long Played() const { return static_cast<long>(output.size() / 2); }
    const std::vector<float>& Cue(const char* pName) const { return mixer.CueSamples(pName); }
    const std::vector<float>* World1() const { return mixer.MusicSamples("World_1"); }

    // Frames [pFrom, pTo) of the output equal the reference within `pTolerance`.
    void ExpectFrames(const std::vector<Expected>& pParts, long pFrom, long pTo, float pTolerance = 0.0f) {
        const std::vector<float> want = Reference(pParts, pTo);
        long mismatches = 0;
        for (long i = 2 * pFrom; i < 2 * pTo; ++i) {
            const float got = output[static_cast<std::size_t>(i)];
            const float expected = want[static_cast<std::size_t>(i)];
            if (std::fabs(got - expected) > pTolerance) {
                if (mismatches++ < 3)
                    ADD_FAILURE() << "frame " << i / 2 << " channel " << i % 2 << ": " << got
                                  << " instead of " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    Mixer mixer{kRate};
    std::vector<float> output;
};

TEST_F(MixerTest, IsSilentWhenNothingPlays) {
    Run(2000);
    ExpectFrames({}, 0, Played());

    std::vector<std::int16_t> pcm(2 * 3000, 99);
    mixer.Mix(pcm.data(), 3000);
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(MixerTest, CuePlaysOnBothChannelsAcrossBufferEdgesThenStops) {
    mixer.PlaySound("LevelUp");
    const long length = static_cast<long>(Cue("LevelUp").size());
    Run(length + 1000);
    ExpectFrames({{&Cue("LevelUp"), false, 0}}, 0, Played());
}

TEST_F(MixerTest, OverlappingCuesAreSummed) {
    mixer.PlaySound("ShipHorn");
    mixer.PlaySound("CashCollect");
    Run(1000);
    mixer.PlaySound("Error");
    Run(static_cast<long>(Cue("ShipHorn").size()));
    ExpectFrames(
        {{&Cue("ShipHorn"), false, 0}, {&Cue("CashCollect"), false, 0}, {&Cue("Error"), false, 1000}}, 0,
        Played(), 1e-6f);
}

TEST_F(MixerTest, SameCueTwiceAtOnceIsHeardOnceButLaterRepeatsOverlap) {
    mixer.PlaySound("StarCollect");
    mixer.PlaySound("StarCollect");
    const long later = static_cast<long>(Mixer::kRetriggerSeconds * kRate) + 500;
    Run(later);
    mixer.PlaySound("StarCollect");
    Run(static_cast<long>(Cue("StarCollect").size()) + 100);
    ExpectFrames({{&Cue("StarCollect"), false, 0}, {&Cue("StarCollect"), false, later}}, 0, Played(), 1e-6f);
}

TEST_F(MixerTest, MoreCuesThanVoicesReplaceTheOldestAndStayWithinRange) {
    const char* names[] = {"ShipHorn",   "FactoryUnlock",  "LevelUp",     "HappyStars", "MegaCoinCollect",
                           "SpendMoney", "StockSellCoins", "StarCollect", "CarBoost"};
    static_assert(std::size(names) == Mixer::kVoiceCount + 1);
    std::vector<Expected> parts;
    for (int i = 0; i < Mixer::kVoiceCount; ++i) {
        mixer.PlaySound(names[i]);
        parts.push_back({&Cue(names[i]), false, Played()});
        Run(100);
    }
    // The first cue has played longest, so the ninth takes its voice.
    parts[0].until = Played();
    mixer.PlaySound(names[Mixer::kVoiceCount]);
    parts.push_back({&Cue(names[Mixer::kVoiceCount]), false, Played()});
    Run(static_cast<long>(Cue("ShipHorn").size()));
    ExpectFrames(parts, 0, Played(), 1e-5f);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float s) { return s >= -1.0f && s <= 1.0f; }));
}

TEST_F(MixerTest, MutingTheSfxBusSilencesCuesButNotTheMusic) {
    mixer.PlayPlaylist("World_1");
    mixer.PlaySound("ShipHorn");
    Run(2 * kRamp);
    mixer.SetBusMuted("SFX", true);
    const long muted = Played();
    Run(2 * kRamp);
    mixer.PlaySound("CashCollect");  // asked for while muted: dropped, not saved for later
    Run(2000);
    mixer.SetBusMuted("SFX", false);
    Run(2 * kRamp);
    const long unmuted = Played();
    mixer.PlaySound("Error");
    Run(3000);

    const Expected music{World1(), true, 0, 1L << 40, true};
    ExpectFrames({music, {&Cue("ShipHorn"), false, 0}}, kRamp, muted);
    ExpectFrames({music}, muted + kRamp, unmuted - 2 * kRamp);
    // The horn played on unheard while the bus was muted and is heard again where it has got to.
    ExpectFrames({music, {&Cue("ShipHorn"), false, 0}, {&Cue("Error"), false, unmuted}}, unmuted, Played(),
                 1e-6f);
}

TEST_F(MixerTest, BusesOtherThanSfxAreIgnored) {
    mixer.SetBusMuted("Music", true);
    mixer.SetBusMuted("sfx", true);
    mixer.PlaySound("PopUpOpen");
    Run(static_cast<long>(Cue("PopUpOpen").size()));
    ExpectFrames({{&Cue("PopUpOpen"), false, 0}}, 0, Played());
}

TEST_F(MixerTest, MutingTheMusicSilencesTheLoopWhichKeepsItsPlace) {
    mixer.PlayPlaylist("World_1");
    Run(4000);
    mixer.SetMusicMuted(true);
    const long muted = Played();
    mixer.PlaySound("BoxFinished");
    Run(5000);
    mixer.SetMusicMuted(false);
    const long unmuted = Played();
    Run(4000);

    const Expected music{World1(), true, 0, 1L << 40, true};
    ExpectFrames({music}, kRamp, muted);
    ExpectFrames({{&Cue("BoxFinished"), false, muted}}, muted + kRamp, unmuted);
    ExpectFrames({music}, unmuted + kRamp, Played());
}

TEST_F(MixerTest, MusicFadesInAndLoopsWithoutASeam) {
    mixer.PlayPlaylist("World_1");
    const long loop = static_cast<long>(World1()->size() / 2);
    Run(loop + 5000, 4096);
    EXPECT_EQ(output[0], 0.0f);
    for (long f = 0; f < kRamp; ++f) {
        EXPECT_LE(std::fabs(output[static_cast<std::size_t>(2 * f)]),
                  std::fabs((*World1())[static_cast<std::size_t>(2 * f)]));
    }
    ExpectFrames({{World1(), true, 0, 1L << 40, true}}, kRamp, Played());
}

TEST_F(MixerTest, ChangingPlaylistFadesOverToTheNewTuneFromItsStart) {
    mixer.PlayPlaylist("World_1");
    Run(3000);
    mixer.PlayPlaylist("World_1");  // the tune already playing carries on
    Run(2000);
    ExpectFrames({{World1(), true, 0, 1L << 40, true}}, kRamp, Played());

    mixer.PlayPlaylist("World_3");
    const std::vector<float>* other = mixer.MusicSamples("World_3");
    ASSERT_NE(other, nullptr);
    const long switched = Played();
    Run(6000);
    // The old tune fades for a ramp, the new one starts after it and fades in for another.
    ExpectFrames({{other, true, switched + kRamp, 1L << 40, true}}, switched + 2 * kRamp, Played());

    mixer.PlayPlaylist("");
    const long stopped = Played();
    Run(2000);
    ExpectFrames({}, stopped + kRamp, Played());
}

TEST_F(MixerTest, UnknownCueNamesPlayTheFallbackTone) {
    const std::vector<float>& fallback = mixer.CueSamples("NoSuchCue");
    EXPECT_EQ(&mixer.CueSamples(""), &fallback);
    EXPECT_NE(fallback, Cue("CashCollect"));
    mixer.PlaySound("NoSuchCue");
    mixer.PlaySound("");
    Run(static_cast<long>(fallback.size()) + 200);
    ExpectFrames({{&fallback, false, 0}}, 0, Played());
}

TEST_F(MixerTest, AFloodOfRequestsBeforeTheDeviceStartsIsHarmless) {
    for (int i = 0; i < 10 * Mixer::kQueueSize; ++i) mixer.PlaySound(i % 2 ? "ButtonClick" : "BoxFinished");
    Run(8000);
    ExpectFrames({{&Cue("ButtonClick"), false, 0}, {&Cue("BoxFinished"), false, 0}}, 0, Played(), 1e-6f);
    mixer.PlaySound("Error");
    Run(1000);
    ExpectFrames({{&Cue("Error"), false, 8000}}, 8000, Played());
}

TEST_F(MixerTest, Int16OutputIsTheFloatMixRounded) {
    Mixer twin(kRate);
    twin.WaitForMusic();
    for (Mixer* m : {&mixer, &twin}) {
        m->PlayPlaylist("World_1");
        m->PlaySound("FactoryUnlock");
        m->PlaySound("Error");
    }
    Run(5000, 5000);
    std::vector<std::int16_t> pcm(2 * 5000);
    twin.Mix(pcm.data(), 5000);  // more than one internal chunk
    long mismatches = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        if (pcm[i] != static_cast<std::int16_t>(std::lrint(output[i] * 32767.0f))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return std::abs(s) > 1000; }));
}

TEST_F(MixerTest, MixAllocatesNothing) {
    // The counter must see an allocation when there is one, or a zero below proves nothing.
    gAllocations = 0;
    gCounting = true;
    int* probe = new int(3);
    gCounting = false;
    delete probe;
    ASSERT_EQ(gAllocations.load(), 1);

    mixer.PlayPlaylist("World_1");
    std::vector<float> buffer(2 * 5000);
    std::vector<std::int16_t> pcm(2 * 5000);
    mixer.Mix(buffer.data(), 100);
    mixer.PlayPlaylist("World_2");  // built here, on the game thread; the switch happens in Mix
    for (int i = 0; i < 12; ++i) mixer.PlaySound(i % 3 ? "CashCollect" : "NoSuchCue");
    mixer.SetBusMuted("SFX", true);
    mixer.SetBusMuted("SFX", false);
    mixer.PlaySound("ShipHorn");

    gAllocations = 0;
    gCounting = true;
    mixer.Mix(buffer.data(), 5000);
    mixer.Mix(pcm.data(), 5000);
    mixer.Mix(buffer.data(), 1);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
