/*
 * Enters GameSounds and its settings asset in the registry, each under its own class name.
 */
#include "game/audio/register_audio_types.hpp"

#include "game/audio/game_sounds.hpp"
#include "game/audio/game_sounds_settings.hpp"

void RegisterAudioTypes(engine::Registry& registry) {
    registry.Register<GameSounds>("GameSounds");
    registry.Register<GameSoundsSettings>("GameSoundsSettings");
}
