#pragma once
#include "engine/core/registry.hpp"

// The localisation types that authored data may name: the language asset and the label filler.
void RegisterLocalisationTypes(engine::Registry& registry);
