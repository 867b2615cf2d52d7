/*
 * Describes the cues as data: notes, noise bursts and scatters, with times in seconds, pitches in
 * hertz and gains relative to one another. The table is built on first use and then shared by
 * reference, so callers can keep pointers into it. Because the finished mix is scaled to a fixed
 * peak, raising all gains of a cue alike makes it no louder; only the balance between its voices
 * counts. The order of the entries is also the order in which the names are listed.
 */
#include "platform/SoundSynthCues.h"

namespace ferro::platform::synth {

namespace {

// Arpeggios step their start (and some their gain) by a fixed amount per note; the steps are
// written out as sums so each note keeps exactly the timing it was tuned with.
std::vector<CueRecipe> MakeCueRecipes() {
    // Timbres: the partials of a struck, blown or buzzing sound.
    const std::vector<Partial> kBell{{1, 1, 0}, {2.0, 0.45, 0.08}, {3.0, 0.25, 0.05}, {4.2, 0.12, 0.03}};
    // Each triple is frequency ratio, gain and decay time in seconds; a decay time of 0 leaves the
    // partial to the note's envelope alone. Ratios off the whole numbers sound metallic. Partials
    // at or above 0.45 of the sample rate are dropped: at 48000 Hz the limit is 21600 Hz, so
    // Midi(100), about 2637 Hz, loses its 8.93 partial at about 23549 Hz.
    const std::vector<Partial> kChime{{1, 1, 0}, {2.76, 0.4, 0.1}, {5.4, 0.2, 0.06}, {8.93, 0.08, 0.04}};
    const std::vector<Partial> kRegisterBell{{1, 1, 0}, {2.4, 0.5, 0.1}, {3.9, 0.3, 0.07}, {5.6, 0.15, 0.05}};
    const std::vector<Partial> kSoft{{1, 1, 0}, {2, 0.3, 0.06}, {3, 0.1, 0.04}};
    // Whole-number ratios without decay times of their own keep the tone colour constant for as
    // long as the note sounds, unlike the bells, whose overtones die away first.
    const std::vector<Partial> kBrass{{1, 1, 0},    {2, 0.6, 0},  {3, 0.4, 0},
                                      {4, 0.28, 0}, {5, 0.18, 0}, {6, 0.1, 0}};
    // Eight partials is as many as the renderer takes; a ninth would be ignored.
    const std::vector<Partial> kHorn{{1, 1, 0},   {2, 0.7, 0},  {3, 0.5, 0},  {4, 0.3, 0},
                                     {5, 0.2, 0}, {6, 0.12, 0}, {7, 0.07, 0}, {8, 0.04, 0}};
    // Odd harmonics at roughly 1/n gain approach a square wave, which gives the hollow buzz. The
    // engine below has the even ones too and so leans towards a sawtooth.
    const std::vector<Partial> kBuzz{{1, 1, 0}, {3, 0.33, 0}, {5, 0.2, 0}, {7, 0.14, 0}};
    const std::vector<Partial> kEngine{{1, 1, 0}, {2, 0.5, 0}, {3, 0.33, 0}, {4, 0.25, 0}, {5, 0.2, 0}};
    const std::vector<Partial> kSine{{1, 1, 0}};

    std::vector<CueRecipe> cues;
    // clang-format off
    cues.push_back({"CashCollect", {}, {
        Note{.start = 0.0, .length = 0.30, .freq = Midi(83), .gain = 0.8, .attack = 0.002, .release = 0.08,
             .tau = 0.12, .partials = kBell},
        Note{.start = 0.06, .length = 0.32, .freq = Midi(88), .gain = 1.0, .attack = 0.002, .release = 0.1,
             .tau = 0.15, .partials = kBell},
    }});
    // Three rising notes, each 0.07 s later and 0.15 louder than the one before: gains 0.7, 0.85
    // and 1.0. The last ends at 0.14 + 0.45 = 0.59 s, after the noise shimmer has faded.
    cues.push_back({"MegaCoinCollect", {}, {
        Note{.start = 0.07 * 0, .length = 0.45, .freq = Midi(88), .gain = 0.7 + 0.15 * 0, .attack = 0.002,
             .release = 0.15, .tau = 0.25, .partials = kChime},
        Note{.start = 0.07 * 1, .length = 0.45, .freq = Midi(95), .gain = 0.7 + 0.15 * 1, .attack = 0.002,
             .release = 0.15, .tau = 0.25, .partials = kChime},
        Note{.start = 0.07 * 2, .length = 0.45, .freq = Midi(100), .gain = 0.7 + 0.15 * 2, .attack = 0.002,
             .release = 0.15, .tau = 0.25, .partials = kChime},
        Noise{.length = 0.4, .gain = 0.25, .attack = 0.02, .release = 0.2, .tau = 0.12, .cutoff = 7000,
              .q = 4, .seed = 0xC01Du},
    }});
    // A major chord climbing to the octave, growing from gain 0.7 to 1.0. The top note is held
    // longer, so the cue ends at 0.18 + 0.32 = 0.5 s.
    cues.push_back({"StarCollect", {}, {
        Note{.start = 0.06 * 0, .length = 0.25, .freq = Midi(84), .gain = 0.7 + 0.1 * 0, .attack = 0.003,
             .release = 0.08, .tau = 0.12, .partials = kSoft},
        Note{.start = 0.06 * 1, .length = 0.25, .freq = Midi(88), .gain = 0.7 + 0.1 * 1, .attack = 0.003,
             .release = 0.08, .tau = 0.12, .partials = kSoft},
        Note{.start = 0.06 * 2, .length = 0.25, .freq = Midi(91), .gain = 0.7 + 0.1 * 2, .attack = 0.003,
             .release = 0.08, .tau = 0.12, .partials = kSoft},
        Note{.start = 0.06 * 3, .length = 0.32, .freq = Midi(96), .gain = 0.7 + 0.1 * 3, .attack = 0.003,
             .release = 0.08, .tau = 0.12, .partials = kSoft},
    }});
    // The glide multiplies the pitch by a constant factor per sample, so it rises evenly to the
    // ear: halfway from 330 to 990 Hz it is at about 572 Hz, not 660. It lasts 0.22 s while the
    // arpeggio enters at 0.2 s, and that overlap hides the join.
    cues.push_back({"LevelUp", {}, {
        Note{.start = 0.0, .length = 0.22, .freq = 330, .freqEnd = 990, .gain = 0.5, .attack = 0.01,
             .release = 0.05, .partials = kSoft},
        Note{.start = 0.2 + 0.08 * 0, .length = 0.26, .freq = Midi(72), .gain = 0.8, .attack = 0.004,
             .release = 0.08, .tau = 0.18, .partials = kSoft},
        Note{.start = 0.2 + 0.08 * 1, .length = 0.26, .freq = Midi(76), .gain = 0.8, .attack = 0.004,
             .release = 0.08, .tau = 0.18, .partials = kSoft},
        Note{.start = 0.2 + 0.08 * 2, .length = 0.26, .freq = Midi(79), .gain = 0.8, .attack = 0.004,
             .release = 0.08, .tau = 0.18, .partials = kSoft},
        Note{.start = 0.2 + 0.08 * 3, .length = 0.3, .freq = Midi(84), .gain = 0.8, .attack = 0.004,
             .release = 0.08, .tau = 0.18, .partials = kSoft},
    }});
    // A short pickup note ends at 0.16 s, just as the chord begins. The chord's notes enter 0.015
    // s apart, which softens the onset, and their vibrato moves the pitch by 0.4 percent either
    // way.
    cues.push_back({"FactoryUnlock", {}, {
        Note{.start = 0.0, .length = 0.16, .freq = Midi(67), .gain = 0.5, .attack = 0.02, .release = 0.05,
             .partials = kBrass},
        Note{.start = 0.16 + 0.015 * 0, .length = 0.58, .freq = Midi(60), .gain = 0.45, .attack = 0.03,
             .release = 0.15, .tau = 0.8, .vibratoHz = 5, .vibratoDepth = 0.004, .partials = kBrass},
        Note{.start = 0.16 + 0.015 * 1, .length = 0.58, .freq = Midi(64), .gain = 0.45, .attack = 0.03,
             .release = 0.15, .tau = 0.8, .vibratoHz = 5, .vibratoDepth = 0.004, .partials = kBrass},
        Note{.start = 0.16 + 0.015 * 2, .length = 0.58, .freq = Midi(67), .gain = 0.45, .attack = 0.03,
             .release = 0.15, .tau = 0.8, .vibratoHz = 5, .vibratoDepth = 0.004, .partials = kBrass},
        Note{.start = 0.16 + 0.015 * 3, .length = 0.58, .freq = Midi(72), .gain = 0.45, .attack = 0.03,
             .release = 0.15, .tau = 0.8, .vibratoHz = 5, .vibratoDepth = 0.004, .partials = kBrass},
    }});
    // The fast drop in pitch makes the thump, and the noise adds the knock at its front. The
    // attack of 0.0015 s is 72 frames at 48000 Hz, short enough to sound like a hit yet still a
    // ramp that avoids a click.
    cues.push_back({"BoxFinished", {}, {
        Note{.start = 0.0, .length = 0.09, .freq = 420, .freqEnd = 180, .gain = 1.0, .attack = 0.0015,
             .release = 0.03, .tau = 0.03, .partials = {{1, 1, 0}, {2.3, 0.3, 0.015}}},
        Noise{.length = 0.03, .gain = 0.4, .attack = 0.0015, .release = 0.01, .tau = 0.008, .cutoff = 1200,
              .q = 1.5, .seed = 0xB0Cu},
    }});
    // Both layers rise together over the same 0.5 s. Vibrato at 28 Hz is too fast to be heard as a
    // wavering pitch and roughens the engine tone instead. The noise sweep is geometric as well,
    // passing about 866 Hz halfway.
    cues.push_back({"CarBoost", {}, {
        Noise{.length = 0.5, .attack = 0.04, .release = 0.15, .cutoff = 300, .cutoffEnd = 2500, .q = 2,
              .seed = 0xCA2u},
        Note{.start = 0.0, .length = 0.5, .freq = 70, .freqEnd = 180, .gain = 0.35, .attack = 0.03,
             .release = 0.15, .vibratoHz = 28, .vibratoDepth = 0.03, .partials = kEngine},
    }});
    // With a decay time of 0.008 s the tone has fallen to about a thousandth by 0.055 s, so the
    // length cuts off nothing audible.
    cues.push_back({"ButtonClick", {}, {
        Note{.start = 0.0, .length = 0.055, .freq = 2200, .gain = 1.0, .attack = 0.0015, .release = 0.01,
             .tau = 0.008, .partials = kSine},
        Noise{.length = 0.015, .gain = 0.3, .attack = 0.0015, .release = 0.005, .tau = 0.004, .cutoff = 4000,
              .seed = 0xC11Cu},
    }});
    // The pop-ups swoosh in upwards and out downwards.
    cues.push_back({"PopUpOpen", {}, {
        Noise{.length = 0.24, .attack = 0.06, .release = 0.1, .cutoff = 600, .cutoffEnd = 3200, .q = 3,
              .seed = 0x0BE9u},
        Note{.start = 0.0, .length = 0.2, .freq = 440, .freqEnd = 880, .gain = 0.25, .attack = 0.02,
             .release = 0.08, .partials = kSine},
    }});
    // Mirrors PopUpOpen with the ends of both sweeps swapped; change lengths or gains in both to
    // keep them a pair. The seed differs, so the noise itself is not the same.
    cues.push_back({"PopUpClose", {}, {
        Noise{.length = 0.24, .attack = 0.06, .release = 0.1, .cutoff = 3200, .cutoffEnd = 600, .q = 3,
              .seed = 0xC105u},
        Note{.start = 0.0, .length = 0.2, .freq = 880, .freqEnd = 440, .gain = 0.25, .attack = 0.02,
             .release = 0.08, .partials = kSine},
    }});
    // A till: the drawer's knock, its thunk and the bell.
    cues.push_back({"SpendMoney", {}, {
        Noise{.length = 0.04, .gain = 0.7, .attack = 0.0015, .release = 0.01, .tau = 0.01, .cutoff = 2500,
              .q = 1.2, .seed = 0x5E9Du},
        Note{.start = 0.0, .length = 0.05, .freq = 180, .freqEnd = 120, .gain = 0.5, .attack = 0.0015,
             .release = 0.015, .tau = 0.015, .partials = {{1, 1, 0}, {2, 0.3, 0}}},
        Note{.start = 0.07 + 0.005 * 0, .length = 0.45, .freq = Midi(96), .gain = 0.8, .attack = 0.002,
             .release = 0.15, .tau = 0.2, .partials = kRegisterBell},
        Note{.start = 0.07 + 0.005 * 1, .length = 0.45, .freq = Midi(100), .gain = 0.8, .attack = 0.002,
             .release = 0.15, .tau = 0.2, .partials = kRegisterBell},
    }});
    // Two notes a fifth apart, about 98 and 147 Hz, the upper at half gain. They share start,
    // length and vibrato, so they waver in step and are heard as one horn.
    cues.push_back({"ShipHorn", {}, {
        Note{.start = 0.0, .length = 0.78, .freq = Midi(43), .gain = 1.0, .attack = 0.08, .release = 0.2,
             .vibratoHz = 4, .vibratoDepth = 0.003, .partials = kHorn},
        Note{.start = 0.0, .length = 0.78, .freq = Midi(50), .gain = 0.5, .attack = 0.08, .release = 0.2,
             .vibratoHz = 4, .vibratoDepth = 0.003, .partials = kHorn},
    }});
    // Two pulses of two buzzes beating against each other.
    cues.push_back({"Error", {}, {
        Note{.start = 0.0, .length = 0.15, .freq = 155, .gain = 1.0, .attack = 0.01, .release = 0.04,
             .partials = kBuzz},
        Note{.start = 0.0, .length = 0.15, .freq = 160, .gain = 0.7, .attack = 0.01, .release = 0.04,
             .partials = kBuzz},
        Note{.start = 0.18, .length = 0.15, .freq = 155, .gain = 1.0, .attack = 0.01, .release = 0.04,
             .partials = kBuzz},
        Note{.start = 0.18, .length = 0.15, .freq = 160, .gain = 0.7, .attack = 0.01, .release = 0.04,
             .partials = kBuzz},
    }});
    // The jitter is smaller than the spacing, so the coins keep their order. The sixth starts
    // between 0.30 and 0.33 s and ends by about 0.58 s. The shape sets no pitch or gain because
    // the scatter overwrites both for each note.
    cues.push_back({"StockSellCoins", {
        Scatter{.seed = 0x5701Cu, .count = 6, .spacing = 0.06, .jitter = 0.03f, .notes = {83, 86, 88, 91, 95},
                .gainLow = 0.6f, .gainHigh = 1.0f,
                .shape = Note{.length = 0.25, .attack = 0.002, .release = 0.08, .tau = 0.1, .partials = kBell}},
    }, {}});
    // The last of the eight stars starts between 0.385 and 0.405 s, so the flurry ends near the
    // 0.6 s of the noise bed beneath it. Changing a seed changes the pitches, gains and timing
    // drawn.
    cues.push_back({"HappyStars", {
        Scatter{.seed = 0x5A25u, .count = 8, .spacing = 0.055, .jitter = 0.02f,
                .notes = {96, 98, 100, 103, 105, 108}, .gainLow = 0.5f, .gainHigh = 1.0f,
                .shape = Note{.length = 0.22, .attack = 0.002, .release = 0.08, .tau = 0.08, .partials = kChime}},
    }, {
        Noise{.length = 0.6, .gain = 0.15, .attack = 0.05, .release = 0.3, .cutoff = 9000, .q = 3,
              .seed = 0x5A26u},
    }});
    // clang-format on
    return cues;
}

}  // namespace

// The first call builds the table, and the language makes that safe across threads. It must not
// change afterwards, since cue lookups return pointers to its elements.
const std::vector<CueRecipe>& CueRecipes() {
    static const std::vector<CueRecipe> cues = MakeCueRecipes();
    return cues;
}

// Static, so that the returned reference outlives the call and can be mixed without a copy.
const CueRecipe& FallbackRecipe() {
    // clang-format off
    static const CueRecipe fallback{"", {}, {
        Note{.start = 0.0, .length = 0.15, .freq = 660, .gain = 1.0, .attack = 0.01, .release = 0.06,
             .partials = {{1, 1, 0}, {2, 0.15, 0}}},
    }};
    // clang-format on
    return fallback;
}

}  // namespace ferro::platform::synth
