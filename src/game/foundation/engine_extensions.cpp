/*
 * Tests one bit of a layer mask.
 */
#include "game/foundation/engine_extensions.hpp"

namespace EngineExtensions {

bool Contains(engine::LayerMask mask, int layer) {
    // Keeps the shift within 0..31, so layer -1 reads bit 31.
    const unsigned bit = static_cast<unsigned>(layer) & 31u;
    return ((mask.value >> bit) & 1u) != 0;
}

}  // namespace EngineExtensions
