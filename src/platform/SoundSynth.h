#pragma once
#include <string>
#include <vector>

namespace ferro::platform {

// Makes every sound of the game from nothing at start-up, so the game ships no sound files.
// Cues are mono, music loops interleaved stereo, all at one sample rate. The same build gives
// the same samples on every run: noise comes from fixed seeds.
class SoundSynth {
  public:
    static constexpr int kSampleRate = 48000;
    // Cue peaks leave room for a few cues and the music to overlap before the mixer clamps.
    static constexpr float kCuePeak = 0.6f;
    // The music sits well under the effects.
    static constexpr float kMusicPeak = 0.25f;

    explicit SoundSynth(int pSampleRate = kSampleRate);

    int sampleRate() const { return sampleRate_; }

    // The names of every cue the game plays, in a fixed order.
    static std::vector<std::string> CueNames();
    static bool HasCue(const std::string& pName);

    // Mono samples of a named cue; an unknown name gives the fallback tone.
    std::vector<float> BuildCue(const std::string& pName) const;
    // A soft neutral beep, heard when a cue name is not one of ours.
    std::vector<float> BuildFallback() const;

    // The looping music of a playlist, interleaved stereo. Every playlist is the "World_1" tune,
    // moved to another key; notes ringing past the end continue at the start, so the loop has
    // no seam.
    std::vector<float> BuildMusicLoop(const std::string& pPlaylist) const;
    // Semitones a playlist's loop lies above or below the "World_1" one.
    static int KeyShift(const std::string& pPlaylist);

  private:
    int sampleRate_;
};

}  // namespace ferro::platform
