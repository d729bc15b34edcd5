/*
 * Builds a world over a scratch assets folder and steps it by fixed frames, so tests can predict
 * tween values from frame counts. The fixture registers the types first, then creates the world
 * and, unless told otherwise, adds the tween system. Tests write scene files, create objects and
 * advance time through its helpers, all working on the same world.
 */
#pragma once
// A world with the tween system, frame helpers and two small graphics for fades.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/color_target.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween_system.hpp"
#include "support/scratch_folder.hpp"

namespace tweentest {

// At this step 60 frames make one second, the base of the frame counts in the tests.
constexpr double kFrame = 1.0 / 60.0;

// A coloured graphic.
class Swatch : public engine::Behaviour, public engine::IColorTarget {
public:
    engine::Color color;
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

// A group with an opacity and no colour.
class Group : public engine::Behaviour, public engine::IAlphaTarget {
public:
    float alpha = 1.0f;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

class TweenWorld : public ::testing::Test {
protected:
    explicit TweenWorld(bool withSystem = true) {
        engine::RegisterCoreTypes(registry);
        engine::tween::RegisterTweenTypes(registry);
        registry.Register<Group>("Tests.Group");
        registry.Register<Swatch>("Tests.Swatch");
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = root});
        // The world takes ownership and the fixture keeps a plain pointer, which is valid only as
        // long as the world is and stays null when no system is asked for.
        if (withSystem) system = world->AddSystem(std::make_unique<engine::tween::TweenSystem>());
    }
    // A file under the scratch assets folder.
    void Write(const std::string& path, const std::string& text) const {
        scratch.Write(path, text);
    }

    void Frames(int n, double step = kFrame) {
        for (int i = 0; i < n; ++i)
            world->Step(step);
    }
    engine::Transform& NewObject(const char* name, const engine::Vector3& at = engine::Vector3(0)) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->transform().SetPosition(at);
        return o->transform();
    }

    // Declaration order matters: root refers into scratch and so comes after it, and the world,
    // declared later, is destroyed before the registry and folder it was built with.
    engine::Registry registry;
    testsupport::ScratchFolder scratch{"tween"};
    const std::filesystem::path& root = scratch.path();
    std::unique_ptr<engine::World> world;
    engine::tween::TweenSystem* system = nullptr;
};

}  // namespace tweentest
