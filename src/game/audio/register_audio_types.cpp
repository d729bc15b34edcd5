#include "game/audio/register_audio_types.hpp"

#include "game/audio/game_sounds.hpp"

void RegisterAudioTypes(engine::Registry& registry) {
    registry.Register<GameSounds>("GameSounds");
}
