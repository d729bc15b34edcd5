#pragma once
// A prefab: an authored object tree kept as a template, outside every scene. Instantiating it
// clones the template.

#include <memory>

#include "engine/core/game_object.hpp"

namespace engine {

class Prefab final : public Object {
public:
    explicit Prefab(std::unique_ptr<GameObject> root) : root_(std::move(root)) {
        if (root_) SetName(root_->name());
    }
    const GameObject& root() const { return *root_; }
    std::string KindName() const override { return "Prefab"; }

private:
    std::unique_ptr<GameObject> root_;
};

}  // namespace engine
