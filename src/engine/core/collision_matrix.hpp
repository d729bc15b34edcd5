#pragma once
// Which layers collide with which: one mask per layer, kept symmetric. Every pair collides
// until told otherwise. The project's settings hold one; each physics world starts from a copy.

#include <array>

#include "engine/core/layer_mask.hpp"

namespace engine {

class CollisionMatrix {
public:
    CollisionMatrix() { rows_.fill(LayerMask::All()); }

    // False for a layer outside the 32.
    bool Collide(int a, int b) const { return layers::Valid(a) && rows_[a].Has(b); }
    void Set(int a, int b, bool collide) {
        if (!layers::Valid(a) || !layers::Valid(b)) return;
        rows_[a] = collide ? rows_[a].With(b) : rows_[a].Without(b);
        rows_[b] = collide ? rows_[b].With(a) : rows_[b].Without(a);
    }
    bool operator==(const CollisionMatrix&) const = default;

private:
    std::array<LayerMask, layers::kCount> rows_;
};

}  // namespace engine
