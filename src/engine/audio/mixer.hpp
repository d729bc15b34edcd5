#pragma once
// Adds up the voices that play into one mono 16-bit stream. Called from the audio device's own
// thread (Mix) while the game starts and stops voices, so the voice list is guarded by a mutex
// that neither side holds for longer than one buffer's work.
//
//   Mixer mixer(22050);
//   const Mixer::VoiceId music = mixer.Play(clip, 0.5f, /*loop=*/true);
//   mixer.Mix(buffer, 512);   // what the device callback does

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

class Mixer {
public:
    // Never 0, never handed out twice.
    using VoiceId = std::uint64_t;
    // More voices than this and the oldest one that does not loop makes room.
    static constexpr std::size_t kMaxVoices = 24;

    explicit Mixer(int outputRate = 22050) : outputRate_(outputRate) {}

    int outputRate() const { return outputRate_; }

    // An empty clip or a silent gain plays nothing and gives 0.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float gain = 1.0f, bool loop = false);
    // An id that has finished or was never handed out is ignored.
    void Stop(VoiceId id);
    void StopAll();
    void SetGain(VoiceId id, float gain);
    bool IsPlaying(VoiceId id) const;
    // A paused mixer writes silence and every voice waits where it is; resumed, they go on.
    void SetPaused(bool paused);
    bool paused() const;
    std::size_t voiceCount() const;

    // Writes `frames` samples: the sum of every voice, clipped to 16 bits. Finished voices leave.
    void Mix(std::int16_t* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in the clip's samples
        double step = 1;      // clip samples per output sample
        float gain = 1;
        bool loop = false;
    };

    const int outputRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    std::vector<float> accumulator_;
};

}  // namespace engine
