/*
 * Connects the mixer to an SDL output device and loads WAV files into a cache of shared clips.
 * Sound is pulled: once the device is running, SDL calls Callback, which has the mixer fill the
 * buffer. Clips are decoded in full when first asked for, so playback reads no files.
 */
#include "engine/audio/audio.hpp"

#include <SDL2/SDL.h>

#include <fstream>
#include <sstream>

#include "engine/audio/wav_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// SDL gives the buffer size in bytes while the mixer counts 16-bit samples: 1024 bytes are 512
// mono frames.
void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                   static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace

Audio::Audio() = default;

// The device must close before the members go, because its callback holds a pointer to mixer_.
Audio::~Audio() {
    CloseDevice();
}

Audio& Audio::Of(World& world) {
    return world.Service<Audio>();
}

bool Audio::OpenDevice() {
    if (device_) return true;
    if (!subsystemStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Info("no sound: {}", SDL_GetError());
            return false;
        }
        subsystemStarted_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Callback;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        log::Info("no sound: {}", SDL_GetError());
        // Gives the subsystem back, so that CloseDevice does not quit it a second time and a later
        // OpenDevice starts it again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    // SDL opens a device paused; the callback begins to run from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::CloseDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

std::shared_ptr<const AudioClip> Audio::Clip(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    // The null entry is made before the checks, so each failure below leaves it in the map and the
    // lookup above finds it next time.
    std::shared_ptr<const AudioClip>& slot = clips_[key];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        log::Error("{}: no such sound file", key);
        return slot;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        log::Error("{}: sound file larger than {} bytes", key, kMaxFileBytes);
        return slot;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    std::optional<AudioClip> clip = DecodeWav(bytes.str(), error);
    if (!clip) {
        log::Error("{}: {}", key, error);
        return slot;
    }
    slot = std::make_shared<const AudioClip>(std::move(*clip));
    return slot;
}

}  // namespace engine
