#pragma once
// Registers the advert components under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterAdsTypes(engine::Registry& registry);
