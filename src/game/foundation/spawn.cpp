/*
 * Copies the offset between the transform and the LocalPosition field, in either direction.
 */
#include "game/foundation/spawn.hpp"

#include "engine/core/transform.hpp"

void Spawn::SetLocalPosition() {
    LocalPosition = transform().localPosition();
}

void Spawn::RefreshLocalPosition() {
    transform().SetLocalPosition(LocalPosition);
}
