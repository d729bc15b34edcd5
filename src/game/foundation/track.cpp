/*
 * Computes the fall limit afresh on each call, so it follows the track object when moved.
 */
#include "game/foundation/track.hpp"

#include "engine/core/transform.hpp"

engine::Vector3 Track::Ground() const {
    return transform().position() + engine::kVectorUp * groundOffset;
}

bool Track::IsUnderGround(const engine::Vector3& position) const {
    return position.y < Ground().y;
}
