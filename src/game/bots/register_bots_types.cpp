/*
 * Enters the bot driver and the per-path tuning under their class names.
 */
#include "game/bots/register_bots_types.hpp"

#include "game/bots/ai_input.hpp"
#include "game/bots/bot_tuning.hpp"

void RegisterBotsTypes(engine::Registry& registry) {
    registry.Register<AIInput>("AIInput");
    registry.Register<BotTuning>("BotTuning");
}
