#pragma once
// The hazards: hammers, pillars, walls, bumpers and pushers placed by their distance along the
// track, and the moving platforms that carry the cars over its platform gaps.

#include "game/levels/track.hpp"

namespace levels {

// The "Hazards" object with every hazard of the description's "hazards" and every platform.
Json Hazards(const Json& description, const Track& track);

}  // namespace levels
