/*
 * Turns a named cue into mono samples: its recipe is looked up, each note and noise burst is
 * rendered, and the results are summed into one growing track. A scatter is first expanded into
 * single notes, which then take the same path as the recipe's own voices. Scaling comes last
 * because it needs the finished mix to find the loudest sample.
 */
#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/Random.h"
#include "platform/SoundSynthCues.h"
#include "platform/SoundSynthVoice.h"

namespace ferro::platform {

using synth::CueRecipe;
using synth::CueRecipes;
using synth::FallbackRecipe;
using synth::Midi;
using synth::Note;
using synth::Scatter;
using synth::VoiceSamples;

namespace {

// A cue under construction: mono, growing to fit what is added.
class MonoTrack {
  public:
    explicit MonoTrack(int pRate) : rate_(pRate) {}

    template <class Voice>
    void Add(const Voice& pVoice) {
        const VoiceSamples voice = synth::Render(pVoice, rate_);
        const std::size_t end = static_cast<std::size_t>(voice.first) + voice.samples.size();
        // Only ever grows, and new frames start silent, so voices may come in any time order. At
        // 48000 Hz, CashCollect's first note needs 14400 frames and its second extends that to
        // 2880 + 15360 = 18240.
        if (samples_.size() < end) samples_.resize(end, 0.0f);
        for (std::size_t i = 0; i < voice.samples.size(); ++i)
            samples_[static_cast<std::size_t>(voice.first) + i] += static_cast<float>(voice.samples[i]);
    }

    void Add(const Scatter& pScatter) {
        Random random(pScatter.seed);
        for (int i = 0; i < pScatter.count; ++i) {
            Note n = pScatter.shape;
            n.start = pScatter.spacing * i + random.Range(0.0f, pScatter.jitter);
            // The gain is drawn before the pitch.
            n.gain = random.Range(pScatter.gainLow, pScatter.gainHigh);
            // The pick is used as an index, so the list must not be empty when count is above
            // zero.
            const int pick = random.Range(0, static_cast<int>(pScatter.notes.size()));
            n.freq = Midi(pScatter.notes[static_cast<std::size_t>(pick)]);
            Add(n);
        }
    }

    void Add(const CueRecipe& pRecipe) {
        for (const Scatter& scatter : pRecipe.scatters) Add(scatter);
        for (const auto& voice : pRecipe.voices)
            std::visit([this](const auto& pVoice) { Add(pVoice); }, voice);
    }

    // Scales the loudest sample to the cue peak.
    std::vector<float> Finish() {
        synth::ScaleToPeak(samples_, SoundSynth::kCuePeak);
        // Empties the track without copying it, so this must be the last call on it.
        return std::move(samples_);
    }

  private:
    int rate_;
    std::vector<float> samples_;
};

// The pointer leads into the shared static table and stays valid after the call; null means no
// such cue.
const CueRecipe* FindCue(const std::string& pName) {
    for (const CueRecipe& recipe : CueRecipes())
        if (pName == recipe.name) return &recipe;
    return nullptr;
}

}  // namespace

SoundSynth::SoundSynth(int pSampleRate) : sampleRate_(std::max(8000, pSampleRate)) {}

std::vector<std::string> SoundSynth::CueNames() {
    std::vector<std::string> names;
    for (const CueRecipe& recipe : CueRecipes()) names.emplace_back(recipe.name);
    return names;
}

bool SoundSynth::HasCue(const std::string& pName) {
    return FindCue(pName) != nullptr;
}

std::vector<float> SoundSynth::BuildCue(const std::string& pName) const {
    const CueRecipe* recipe = FindCue(pName);
    MonoTrack t(sampleRate_);
    t.Add(recipe != nullptr ? *recipe : FallbackRecipe());
    return t.Finish();
}

std::vector<float> SoundSynth::BuildFallback() const {
    MonoTrack t(sampleRate_);
    t.Add(FallbackRecipe());
    return t.Finish();
}

}  // namespace ferro::platform
