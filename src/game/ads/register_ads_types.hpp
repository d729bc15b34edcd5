#pragma once
// Registers the advert components and the global settings under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterAdsTypes(engine::Registry& registry);
