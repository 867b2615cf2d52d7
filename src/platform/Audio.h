#pragma once
#include <string>
#include <vector>

#include "platform/RecordedHistory.h"

namespace ferro::platform {

// Named sound cues, music playlists and muteable buses. The desktop synthesises the cues; the
// headless game records what it was asked to play.
class Audio {
  public:
    virtual ~Audio() = default;
    virtual void PlaySound(const std::string& pCue) = 0;
    virtual void PlayPlaylist(const std::string& pPlaylist) = 0;
    virtual void SetMusicMuted(bool pMuted) = 0;
    virtual void SetBusMuted(const std::string& pBus, bool pMuted) = 0;
};

class RecordingAudio : public Audio {
  public:
    void PlaySound(const std::string& pCue) override { RecordRecent(sounds, pCue); }
    void PlayPlaylist(const std::string& pPlaylist) override { playlist = pPlaylist; }
    void SetMusicMuted(bool pMuted) override { musicMuted = pMuted; }
    void SetBusMuted(const std::string& pBus, bool pMuted) override {
        if (pBus == "SFX") sfxMuted = pMuted;
    }

    std::vector<std::string> sounds;
    std::string playlist;
    bool musicMuted = false;
    bool sfxMuted = false;
};

}  // namespace ferro::platform
