#pragma once
// Layers and sets of them. A project has 32 layers, named in its settings; the first few are the
// same in every project and named here. A LayerMask is a set of layers, one bit each, as ray
// casts and collision filters take them.

#include <cstdint>

namespace engine {

namespace layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
// What default ray casts do not see.
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;

constexpr bool Valid(int layer) {
    return layer >= 0 && layer < kCount;
}
}  // namespace layers

struct LayerMask {
    std::uint32_t value = 0;

    // A layer outside the 32 is in no mask.
    static constexpr LayerMask Of(int layer) { return {layers::Valid(layer) ? 1u << layer : 0u}; }
    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }

    constexpr bool Has(int layer) const { return (value & Of(layer).value) != 0; }
    constexpr LayerMask With(int layer) const { return {value | Of(layer).value}; }
    constexpr LayerMask Without(int layer) const { return {value & ~Of(layer).value}; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
