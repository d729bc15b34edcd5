/*
 * Merges one surface value from each of two materials, with the same result whichever is passed
 * first.
 */
#include "engine/physics/physic_material.hpp"

#include <algorithm>

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b,
                              PhysicMaterialCombine modeB) {
    // The larger enumerator wins, so the enum's order of values is the priority.
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average:
            return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return 0.5f * (a + b);
}

}  // namespace engine
