#pragma once
// Shared pieces of the progress tests: the release keys, a storage folder and an assets folder
// of the test's own, and a world that can be "restarted" over the same storage folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/register_progress_types.hpp"
#include "support/scratch_folder.hpp"

namespace progress_test {

// The keys of assets/settings/release.json; files stored by earlier releases depend on them.
inline constexpr const char* kFileKey = "Pq4tWz8e";
inline constexpr const char* kRecordKey = "Hv7nRx2c";

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        engine::RegisterCoreTypes(registry);
        RegisterProgressTypes(registry);
        root = scratch_.path();
        data = root / "data";
        assets = root / "assets";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(assets);
        StartApp();
    }
    ~ProgressTest() override { world.reset(); }

    // A new world over the same storage folder, as when the app is started again.
    void StartApp() {
        world.reset();
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = assets});
        ProgressSettings& settings = ProgressSettings::Of(*world);
        settings.persistentDataPath = data;
        settings.encryptedFileKey = kFileKey;
        settings.userPreferencesKey = kRecordKey;
    }

    void WriteAsset(const std::string& path, const std::string& json) {
        WriteText(assets / path, json);
    }
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        return world->assets().Load<T>(path);
    }

    engine::Registry registry;
    testsupport::ScratchFolder scratch_{"progress"};
    std::filesystem::path root, data, assets;
    std::unique_ptr<engine::World> world;
};

}  // namespace progress_test
