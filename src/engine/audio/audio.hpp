#pragma once
// The world's sound: one mixer, the clips loaded so far, and the audio device when one was
// opened. Without a device (headless runs, no sound card, a driver that refuses) everything
// still works and plays into nothing, so callers never ask whether there is sound.
//
//   engine::Audio& audio = engine::Audio::Of(world);
//   audio.OpenDevice();                                  // windowed runs only
//   audio.Play(audio.Clip(root / "sounds/click.wav"));

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"

namespace engine {

class World;

class Audio {
public:
    static constexpr int kOutputRate = 22050;
    // Sound files larger than this are refused.
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio& Of(World& world);

    // Opens the system's default output. False, logged once, when there is none; then the
    // game is silent and nothing else changes.
    bool OpenDevice();
    void CloseDevice();
    bool hasDevice() const { return device_ != 0; }

    // The clip of a WAV file, loaded once. Null, with one error line naming the file, for a
    // file that is missing or not a sound; asked again, it stays null without another line.
    std::shared_ptr<const AudioClip> Clip(const std::filesystem::path& file);

    Mixer::VoiceId Play(std::shared_ptr<const AudioClip> clip, float gain = 1.0f,
                        bool loop = false) {
        return mixer_.Play(std::move(clip), gain, loop);
    }
    void Stop(Mixer::VoiceId id) { mixer_.Stop(id); }
    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_{kOutputRate};
    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
