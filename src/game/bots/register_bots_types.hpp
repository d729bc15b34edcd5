#pragma once
#include "engine/core/registry.hpp"

// The bot types that authored data may name.
void RegisterBotsTypes(engine::Registry& registry);
