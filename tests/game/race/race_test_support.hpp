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
#include "engine/path/path_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/race/race_types.hpp"

namespace racetest {

class RaceWorld : public ::testing::Test {
protected:
    RaceWorld() {
        engine::RegisterCoreTypes(registry);
        engine::RegisterPathTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterRaceTypes(registry);
        root = std::filesystem::temp_directory_path() /
               ("springshot_race_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = root});
    }
    ~RaceWorld() override {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& path, const std::string& text) const {
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    engine::Registry registry;
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
};

}  // namespace racetest
