/*
 * Gives each test its own type registry, temporary folder and engine world. The constructor fills
 * the registry before it creates the world. A test then writes its files with Write and loads them
 * by the same relative path.
 */
#pragma once
// A world over a scratch assets folder with the race's types registered.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/path/register_path_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/race/register_race_types.hpp"
#include "support/scratch_folder.hpp"

namespace racetest {

class RaceWorld : public ::testing::Test {
protected:
    RaceWorld() {
        engine::RegisterCoreTypes(registry);
        engine::RegisterPathTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterRaceTypes(registry);
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = root});
    }
    void Write(const std::string& path, const std::string& text) const {
        scratch.Write(path, text);
    }

    // The order of these members matters: root binds to the folder declared above it, and world,
    // declared last, is destroyed before the registry and the folder.
    engine::Registry registry;
    testsupport::ScratchFolder scratch{"race"};
    const std::filesystem::path& root = scratch.path();
    std::unique_ptr<engine::World> world;
};

}  // namespace racetest
