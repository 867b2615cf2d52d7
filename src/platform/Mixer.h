#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"
#include "platform/SoundSynth.h"

namespace ferro::platform {

// The game's audio player without any sound device: it holds the synthesised cues, plays them on
// a few voices, loops the music on a channel of its own, and fills interleaved stereo buffers
// when the device asks.
//
// Two threads meet here. The game thread calls the Audio operations; the device's audio thread
// calls Mix. They share only a fixed ring of cue requests and a few atomics, so neither waits
// for the other and Mix never allocates. The app must stop the audio thread before the mixer is
// destroyed.
class Mixer : public Audio {
  public:
    static constexpr int kChannels = 2;
    static constexpr int kVoiceCount = 8;
    static constexpr int kQueueSize = 256;
    // Mutes, unmutes and music changes fade over this many frames, so none of them clicks.
    static constexpr int kRampFrames = 256;
    // A cue asked for again this soon after it started is heard once: a burst of boxes paying out
    // in the same frame would otherwise stack into one loud blast.
    static constexpr double kRetriggerSeconds = 0.03;
    // The int16 output is mixed through a buffer of this many frames at a time.
    static constexpr int kChunkFrames = 1024;

    // Synthesises every cue up front, and the "World_1" music on a thread of its own, so that the
    // first frame does not wait for the tune: the music is silent until it is ready, then starts
    // from its beginning. (Without threads, as on the web, the tune is built here.)
    explicit Mixer(int pSampleRate = SoundSynth::kSampleRate);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread. An unknown cue plays the fallback tone; cues asked for while the "SFX" bus is
    // muted are dropped, as are cues beyond a full request ring.
    void PlaySound(const std::string& pCue) override;
    // Game thread. The playlist already playing carries on; another one fades in from its start.
    // An empty name stops the music.
    void PlayPlaylist(const std::string& pPlaylist) override;
    // Game thread. The muted music keeps its place, so unmuting continues the tune.
    void SetMusicMuted(bool pMuted) override;
    // Game thread. Only the "SFX" bus exists; other names are ignored.
    void SetBusMuted(const std::string& pBus, bool pMuted) override;

    // Audio thread: fills `pFrames` interleaved stereo frames, each sample within [-1, 1].
    void Mix(float* pOut, int pFrames);
    void Mix(std::int16_t* pOut, int pFrames);

    int sampleRate() const { return sampleRate_; }
    // The samples a cue plays, the fallback tone for an unknown name.
    const std::vector<float>& CueSamples(const std::string& pCue) const;
    // The interleaved loop of a playlist, or null when it has not been built yet.
    const std::vector<float>* MusicSamples(const std::string& pPlaylist) const;
    // Game thread: waits until the "World_1" music is built.
    void WaitForMusic();

  private:
    struct MusicLoop {
        std::vector<float> samples;
        // Set once the samples are written; the audio thread reads them only after it.
        std::atomic<bool> ready{false};
    };
    struct Voice {
        const std::vector<float>* samples = nullptr;
        int cue = -1;
        int position = 0;
    };

    int CueId(const std::string& pCue) const;
    void StartCue(int pCue);
    void TakeRequests();
    static float Ramp(float pGain, float pTarget, float pStep);

    int sampleRate_;
    int retriggerFrames_;
    SoundSynth synth_;

    // Built on the game thread and never changed or freed while the mixer lives, so the audio
    // thread may keep pointers into them.
    std::vector<std::vector<float>> cues_;
    int fallbackCue_ = 0;
    std::unordered_map<std::string, int> cueIds_;
    std::map<std::string, std::unique_ptr<MusicLoop>> musicLoops_;
    std::thread musicBuilder_;
    std::string currentPlaylist_;

    // Cue requests, one writer (game thread) and one reader (audio thread).
    std::array<int, kQueueSize> requests_{};
    std::atomic<std::uint32_t> requestHead_{0};
    std::atomic<std::uint32_t> requestTail_{0};
    std::atomic<const MusicLoop*> wantedMusic_{nullptr};
    std::atomic<bool> musicMuted_{false};
    std::atomic<bool> sfxMuted_{false};

    // Audio-thread state.
    std::array<Voice, kVoiceCount> voices_{};
    const MusicLoop* music_ = nullptr;
    std::size_t musicFrame_ = 0;
    float musicGain_ = 0.0f;
    float sfxGain_ = 1.0f;
    std::vector<float> chunk_;
};

}  // namespace ferro::platform
