#pragma once
// An authored callback list that passes one 3D vector, such as a flick's strength.

#include "engine/core/event.hpp"
#include "engine/math/mathf.hpp"

using Vector3Event = engine::Event<engine::Vector3>;
