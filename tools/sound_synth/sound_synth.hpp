#pragma once
// The game's sound effects and its music loop, made from oscillators and noise so that every
// sound can be remade from this file alone. Each run gives the same samples.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace sound_synth {

constexpr int kSampleRate = 22050;

struct Sound {
    // The file's name under assets/sounds/, without ".wav".
    std::string name;
    engine::AudioClip clip;
};

std::vector<Sound> SynthesiseAll();

}  // namespace sound_synth
