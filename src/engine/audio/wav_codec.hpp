#pragma once
// The RIFF/WAVE files the game's sounds are kept in: 16-bit PCM, mono or stereo (stereo is
// mixed down to mono on reading). Written as 16-bit mono.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// The whole file's bytes.
std::string EncodeWav(const AudioClip& clip);
// Nothing, with the reason in `error`, for bytes that are not such a file.
std::optional<AudioClip> DecodeWav(std::string_view bytes, std::string& error);

}  // namespace engine
