#pragma once
// A world with the render, physics and rig types registered and a simulated clock, for render
// tests; objects are made in code.

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"

namespace render_test {

struct TestWorld {
    engine::Registry registry;
    std::unique_ptr<engine::World> world;

    TestWorld();
    engine::World& operator*() const { return *world; }
    engine::World* operator->() const { return world.get(); }
};

std::shared_ptr<engine::Material> MakeMaterial(engine::Color color, bool lit = true,
                                               bool transparent = false);

// A camera tagged MainCamera at `position`, looking at `target`.
engine::GameObject& AddCamera(engine::World& world, engine::Vector3 position,
                              engine::Vector3 target);
// A shape with a renderer and the material.
engine::GameObject& AddShape(engine::World& world, const std::string& name,
                             engine::PrimitiveType type, engine::Vector3 position,
                             engine::Vector3 scale, std::shared_ptr<engine::Material> material);

// A ball of diameter 1 far finer than the built-in sphere: `segments` around, half as many rings.
std::shared_ptr<engine::Mesh> FineBall(int segments);

}  // namespace render_test
