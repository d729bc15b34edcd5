/*
 * Enters the bot driver in the registry under its class name.
 */
#include "game/bots/bots_types.hpp"

#include "game/bots/ai_input.hpp"

void RegisterBotsTypes(engine::Registry& registry) {
    registry.Register<AIInput>("AIInput");
}
