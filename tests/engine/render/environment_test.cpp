// The world around a track as a scene authors it: the sky, the fog and the sea of the
// environment, and the light's ambient and shadows. Values that cannot work are refused when the
// scene loads, with the field and the reason; good ones reach the frame's draw list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/render/render_registry.hpp"

namespace {

// Gives each test a scratch folder, a registry with the core and render types, and an empty world
// that reads its scenes from the folder. A test writes and loads its scene through Load, and the
// folder is deleted afterwards.
class AuthoredWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process use the same path in turn.
        root_ = std::filesystem::temp_directory_path() /
                ("springshot_environment_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "scenes");
        engine::RegisterCoreTypes(registry_);
        engine::RegisterRenderTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = root_});
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Loads a scene with a camera and one object holding `component`.
    engine::LoadResult Load(const std::string& component) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadScene reads it. The component text goes into the array as it is,
        // so a caller can pass several components separated by commas. The first of them is always
        // /objects/0/components/0.
        std::ofstream(root_ / "scenes" / "world.json")
            << R"({"objects": [{"name": "World", "components": [)" << component
            << R"(]}, {"name": "Camera", "transform": {"position": [0, 2, -10]},
                      "components": [{"type": "Camera"}]}]})";
        return world_->LoadScene("scenes/world.json");
    }

    std::filesystem::path root_;
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
};

// One refused component and the error expected for it. The pointer is relative to the component,
// and `what` becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BadValue {
    const char* what;
    std::string component;
    std::string pointer;
    std::string message;  // part of it
};

class BadEnvironmentValue : public AuthoredWorld, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadEnvironmentValue, IsRefusedWithTheFieldAndTheReason) {
    const engine::log::Capture capture;  // the refusal is logged, not printed into the test
    const engine::LoadResult loaded = Load(GetParam().component);
    ASSERT_FALSE(loaded.ok());
    const engine::LoadError& error = loaded.error();
    EXPECT_EQ(error.file, "scenes/world.json");
    // The row gives only the end of the path: "/fog" becomes "/objects/0/components/0/fog".
    EXPECT_EQ(error.pointer, "/objects/0/components/0" + GetParam().pointer);
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    // Nothing of the refused scene is in the world.
    EXPECT_TRUE(engine::RenderRegistry::Of(*world_).environments.empty());
}

// A value out of range is reported at the record that holds it, such as /fog, because some rules
// compare two of its fields. An unknown key is reported at the key itself, /fog/density. The two
// map sizes break different halves of one rule: 1000 is within 256 to 4096 but no power of two,
// while 8192 is a power of two but too large.
INSTANTIATE_TEST_SUITE_P(
    Table, BadEnvironmentValue,
    ::testing::Values(
        BadValue{"FogEndingBeforeItStarts",
                 R"({"type": "Environment", "fog": {"start": 100, "end": 50}})", "/fog",
                 "the fog must end further than it starts"},
        BadValue{"FogStartingBehindTheCamera",
                 R"({"type": "Environment", "fog": {"start": -5, "end": 50}})", "/fog",
                 "the fog must start at 0 metres or further"},
        BadValue{"FogWithAKeyOfNoMeaning", R"({"type": "Environment", "fog": {"density": 0.1}})",
                 "/fog/density", "unknown"},
        BadValue{"FogThatIsNotARecord", R"({"type": "Environment", "fog": 60})", "/fog",
                 "expected an object"},
        BadValue{"WavesWithNoLength", R"({"type": "Environment", "water": {"waveScale": 0}})",
                 "/water", "the waves must be 0.1 to 1000 metres apart"},
        BadValue{"SeaOutOfTheWorld", R"({"type": "Environment", "water": {"height": -1e6}})",
                 "/water", "within 10000 metres"},
        BadValue{"SkyColourThatIsNoColour", R"({"type": "Environment", "skyColor": true})",
                 "/skyColor", "expected"},
        BadValue{"ShadowMapNotAPowerOfTwo", R"({"type": "Light", "shadows": {"mapSize": 1000}})",
                 "/shadows", "a power of two from 256 to 4096"},
        BadValue{"ShadowMapTooBigForAPhone", R"({"type": "Light", "shadows": {"mapSize": 8192}})",
                 "/shadows", "a power of two from 256 to 4096"},
        BadValue{"ShadowsReachingNowhere", R"({"type": "Light", "shadows": {"distance": 0}})",
                 "/shadows", "the shadow distance must lie above 0"},
        BadValue{"NegativeDepthBias", R"({"type": "Light", "shadows": {"depthBias": -0.01}})",
                 "/shadows", "the shadow depth bias must lie from 0 to 0.05"},
        BadValue{"GroundColourThatIsNoColour", R"({"type": "Light", "groundColor": [1, 0]})",
                 "/groundColor", "expected"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AuthoredWorld, AuthoredValuesReachTheFramesDrawList) {
    // The text holds two components, so the environment and the light end up on the same object.
    ASSERT_TRUE(Load(R"({"type": "Environment", "skyColor": [0.1, 0.2, 0.9],
                          "horizonColor": [0.9, 0.8, 0.7], "fog": {"start": 20, "end": 90},
                          "water": {"height": -7, "color": [0, 0.5, 0.6]}},
                         {"type": "Light", "ambientColor": [0.6, 0.6, 0.7],
                          "groundColor": [0.3, 0.25, 0.2],
                          "shadows": {"enabled": true, "mapSize": 512, "distance": 30}})")
                    .ok());
    engine::Screen::Of(*world_).SetSize(540, 960);
    // A frame is run before the list is built, so the values are checked as they stand in a
    // running world and not just after loading.
    world_->Step(1.0 / 60.0);
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(*world_, list);
    const engine::DrawList::Surroundings& s = list.surroundings;
    ASSERT_TRUE(s.enabled);
    // Compared exactly: the colours must come through as the same floats that were authored, with
    // no conversion on the way.
    EXPECT_EQ(s.skyColor, engine::Vector3(0.1f, 0.2f, 0.9f));
    EXPECT_EQ(s.horizonColor, engine::Vector3(0.9f, 0.8f, 0.7f));
    // The background behind it all is the horizon's colour, which the fog fades into.
    EXPECT_EQ(list.clearColor, engine::Vector4(0.9f, 0.8f, 0.7f, 1.0f));
    EXPECT_TRUE(s.fog);
    EXPECT_FLOAT_EQ(s.fogStart, 20.0f);
    EXPECT_FLOAT_EQ(s.fogEnd, 90.0f);
    EXPECT_TRUE(s.water);
    EXPECT_FLOAT_EQ(s.waterHeight, -7.0f);
    EXPECT_EQ(list.ambient, engine::Vector3(0.6f, 0.6f, 0.7f));
    EXPECT_EQ(list.groundAmbient, engine::Vector3(0.3f, 0.25f, 0.2f));
    EXPECT_TRUE(list.shadowMap.enabled);
    EXPECT_EQ(list.shadowMap.size, 512);
}

TEST_F(AuthoredWorld, WithoutAnEnvironmentTheCameraBackgroundFillsTheScreen) {
    // The light names no fields, so this also checks that shadows are off unless a scene turns
    // them on.
    ASSERT_TRUE(Load(R"({"type": "Light"})").ok());
    world_->Step(1.0 / 60.0);
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(*world_, list);
    EXPECT_FALSE(list.surroundings.enabled);
    EXPECT_FALSE(list.shadowMap.enabled);
    // The scene's camera sets no colour, so a default-constructed camera supplies the expected
    // one. The alpha is expected to be 1 whatever the background colour's own alpha is.
    const engine::Color bg = engine::Camera{}.backgroundColor;
    EXPECT_EQ(list.clearColor, engine::Vector4(bg.r, bg.g, bg.b, 1.0f));
}

}  // namespace
