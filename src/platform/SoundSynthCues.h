#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/SoundSynthVoice.h"

namespace ferro::platform::synth {

// A flurry of short notes picked at random from a set, each a little late at random: coins
// raining into a till, stars twinkling. The seed makes it the same flurry every time.
struct Scatter {
    std::uint64_t seed = 1;
    int count = 0;
    // Seconds from one note to the next, plus up to `jitter` more.
    double spacing = 0;
    float jitter = 0;
    std::vector<double> notes;  // MIDI note numbers
    float gainLow = 1;
    float gainHigh = 1;
    // Every note's shape; its start, pitch and gain are drawn.
    Note shape;
};

// What one cue is made of, mixed in this order: the scatter first when there is one.
struct CueRecipe {
    const char* name;
    std::vector<Scatter> scatters;
    std::vector<std::variant<Note, Noise>> voices;
};

// Every cue the game plays, in the order the synthesiser lists them; the fallback is not among
// them.
const std::vector<CueRecipe>& CueRecipes();
// A soft neutral beep for cue names that are not ours.
const CueRecipe& FallbackRecipe();

}  // namespace ferro::platform::synth
