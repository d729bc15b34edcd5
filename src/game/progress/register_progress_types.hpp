#pragma once
#include "engine/core/registry.hpp"

// The progress types that authored data may name: the save service, skins and their assets.
void RegisterProgressTypes(engine::Registry& registry);
