/*
 * Queues sound-effect requests, builds music loops and renders both into interleaved stereo.
 * PlaySound puts cue indices into the ring and PlayPlaylist publishes a loop pointer. Mix drains
 * the ring into voices, follows that pointer, then advances gains, music and voices frame by
 * frame. The int16 overload does no mixing of its own and converts what the float one leaves in
 * chunk_.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace ferro::platform {

// The retrigger window becomes whole frames, for example 0.03 s at 48000 Hz is 1440. chunk_ gets
// its full size here so that the int16 Mix need not allocate.
Mixer::Mixer(int pSampleRate)
    : sampleRate_(pSampleRate),
      retriggerFrames_(static_cast<int>(kRetriggerSeconds * pSampleRate)),
      synth_(pSampleRate),
      chunk_(static_cast<std::size_t>(kChunkFrames * kChannels), 0.0f) {
    const std::vector<std::string> names = SoundSynth::CueNames();
    cues_.reserve(names.size() + 1);
    for (const std::string& name : names) {
        // A cue's id is its index in cues_, so it is taken before the push.
        cueIds_.emplace(name, static_cast<int>(cues_.size()));
        cues_.push_back(synth_.BuildCue(name));
    }
    fallbackCue_ = static_cast<int>(cues_.size());
    cues_.push_back(synth_.BuildFallback());
    // The map entry exists before the builder thread starts. The thread works through this pointer
    // and leaves the map alone, so PlayPlaylist can insert other loops meanwhile.
    MusicLoop* world1 = musicLoops_.emplace("World_1", std::make_unique<MusicLoop>()).first->second.get();
    const auto build = [this, world1] {
        world1->samples = synth_.BuildMusicLoop("World_1");
        world1->ready.store(true, std::memory_order_release);
    };
#ifdef __EMSCRIPTEN__
    build();
#else
    musicBuilder_ = std::thread(build);
#endif
}

Mixer::~Mixer() {
    // The builder uses synth_ and the loop, so it must finish before the members go; destroying a
    // joinable std::thread would also terminate the program.
    WaitForMusic();
}

void Mixer::WaitForMusic() {
    if (musicBuilder_.joinable()) musicBuilder_.join();
}

int Mixer::CueId(const std::string& pCue) const {
    const auto it = cueIds_.find(pCue);
    return it == cueIds_.end() ? fallbackCue_ : it->second;
}

const std::vector<float>& Mixer::CueSamples(const std::string& pCue) const {
    return cues_[static_cast<std::size_t>(CueId(pCue))];
}

const std::vector<float>* Mixer::MusicSamples(const std::string& pPlaylist) const {
    const auto it = musicLoops_.find(pPlaylist);
    if (it == musicLoops_.end() || !it->second->ready.load(std::memory_order_acquire)) return nullptr;
    return &it->second->samples;
}

void Mixer::PlaySound(const std::string& pCue) {
    if (sfxMuted_.load(std::memory_order_relaxed)) return;
    const std::uint32_t head = requestHead_.load(std::memory_order_relaxed);
    const std::uint32_t tail = requestTail_.load(std::memory_order_acquire);
    // The counters run on and wrap at 2^32, and unsigned subtraction still gives the number
    // pending: head 2 with tail 4294967294 is 4. The acquire load of the tail ensures that a slot
    // has been read before it is overwritten.
    if (head - tail >= static_cast<std::uint32_t>(kQueueSize)) return;
    requests_[head % kQueueSize] = CueId(pCue);
    // Released after the slot is written, so a reader that sees the new head also sees its cue.
    requestHead_.store(head + 1, std::memory_order_release);
}

void Mixer::PlayPlaylist(const std::string& pPlaylist) {
    if (pPlaylist == currentPlaylist_) return;
    currentPlaylist_ = pPlaylist;
    if (pPlaylist.empty()) {
        wantedMusic_.store(nullptr, std::memory_order_release);
        return;
    }
    // A loop found here may still be building; its pointer is published anyway and Mix waits for
    // its ready flag. A playlist not in the map is synthesised on the calling thread, then kept
    // for later requests.
    auto it = musicLoops_.find(pPlaylist);
    if (it == musicLoops_.end()) {
        auto loop = std::make_unique<MusicLoop>();
        loop->samples = synth_.BuildMusicLoop(pPlaylist);
        loop->ready.store(true, std::memory_order_release);
        it = musicLoops_.emplace(pPlaylist, std::move(loop)).first;
    }
    wantedMusic_.store(it->second.get(), std::memory_order_release);
}

void Mixer::SetMusicMuted(bool pMuted) {
    musicMuted_.store(pMuted, std::memory_order_relaxed);
}

void Mixer::SetBusMuted(const std::string& pBus, bool pMuted) {
    if (pBus == "SFX") sfxMuted_.store(pMuted, std::memory_order_relaxed);
}

void Mixer::StartCue(int pCue) {
    const std::vector<float>* samples = &cues_[static_cast<std::size_t>(pCue)];
    // Mix reads a voice's sample before testing for the end, so an empty cue must not occupy a
    // voice.
    if (samples->empty()) return;
    Voice* target = nullptr;
    for (Voice& v : voices_) {
        // The first free voice is only remembered, because a later voice may hold the same cue
        // inside its retrigger window.
        if (v.samples != nullptr && v.cue == pCue && v.position < retriggerFrames_) return;
        if (target == nullptr && v.samples == nullptr) target = &v;
    }
    if (target == nullptr) {
        // Every voice busy: the cue that has played longest gives way.
        target = &voices_[0];
        for (Voice& v : voices_) {
            if (v.position > target->position) target = &v;
        }
    }
    *target = Voice{samples, pCue, 0};
}

void Mixer::TakeRequests() {
    std::uint32_t tail = requestTail_.load(std::memory_order_relaxed);
    // The head is read once, so cues queued during the drain wait for the next Mix.
    const std::uint32_t head = requestHead_.load(std::memory_order_acquire);
    while (tail != head) {
        StartCue(requests_[tail % kQueueSize]);
        ++tail;
    }
    requestTail_.store(tail, std::memory_order_release);
}

// Stops exactly on the target instead of overshooting. Mix relies on this when it compares the
// music gain with 0 to decide that a fade-out has ended.
float Mixer::Ramp(float pGain, float pTarget, float pStep) {
    if (pGain < pTarget) return std::min(pTarget, pGain + pStep);
    if (pGain > pTarget) return std::max(pTarget, pGain - pStep);
    return pGain;
}

void Mixer::Mix(float* pOut, int pFrames) {
    if (pOut == nullptr || pFrames <= 0) return;
    TakeRequests();
    const MusicLoop* wanted = wantedMusic_.load(std::memory_order_acquire);
    const float musicTarget = musicMuted_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    const float sfxTarget = sfxMuted_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    constexpr float step = 1.0f / kRampFrames;

    for (int f = 0; f < pFrames; ++f) {
        // With nothing playing or the gain at 0, the switch is immediate and the new tune rises
        // from silence. If the old tune is wanted again before its fade ends, it ramps back up
        // from where it is.
        if (wanted != music_ && (music_ == nullptr || musicGain_ == 0.0f)) {
            music_ = wanted;
            musicFrame_ = 0;
        } else if (wanted != music_) {
            // The old tune fades out before the new one starts from its beginning.
            musicGain_ = Ramp(musicGain_, 0.0f, step);
        } else {
            // A tune still being built stays silent and starts from its beginning once it is ready.
            const bool ready = music_ != nullptr && music_->ready.load(std::memory_order_acquire);
            musicGain_ = Ramp(musicGain_, ready ? musicTarget : 0.0f, step);
        }
        sfxGain_ = Ramp(sfxGain_, sfxTarget, step);

        float left = 0.0f;
        float right = 0.0f;
        if (music_ != nullptr && music_->ready.load(std::memory_order_acquire) && !music_->samples.empty()) {
            const float* frame = music_->samples.data() + 2 * musicFrame_;
            left = frame[0] * musicGain_;
            right = frame[1] * musicGain_;
            // The position advances at zero gain too, so a muted tune moves on silently.
            if (++musicFrame_ == music_->samples.size() / 2) musicFrame_ = 0;
        }

        float effects = 0.0f;
        for (Voice& v : voices_) {
            if (v.samples == nullptr) continue;
            effects += (*v.samples)[static_cast<std::size_t>(v.position)];
            // A finished voice is freed at once, which keeps every occupied voice's position
            // inside its samples.
            if (++v.position == static_cast<int>(v.samples->size())) v = Voice{};
        }
        effects *= sfxGain_;

        // Effects are mono and go equally to both sides. Sums can pass full scale, so 0.7 of music
        // plus 0.6 of effects is held at 1.0.
        pOut[2 * f] = std::clamp(left + effects, -1.0f, 1.0f);
        pOut[2 * f + 1] = std::clamp(right + effects, -1.0f, 1.0f);
    }
}

void Mixer::Mix(std::int16_t* pOut, int pFrames) {
    if (pOut == nullptr || pFrames <= 0) return;
    for (int done = 0; done < pFrames;) {
        // A request for 2500 frames is mixed as 1024, 1024 and 452.
        const int n = std::min(kChunkFrames, pFrames - done);
        Mix(chunk_.data(), n);
        for (int i = 0; i < n * kChannels; ++i) {
            pOut[done * kChannels + i] = static_cast<std::int16_t>(std::lrint(chunk_[i] * 32767.0f));
        }
        done += n;
    }
}

}  // namespace ferro::platform
