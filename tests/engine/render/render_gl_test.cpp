// Renders small scenes offscreen (SDL's offscreen driver, GL ES 3 on Mesa when there is no GPU)
// and checks the pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/blob_shadows.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "render_test_support.hpp"

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;
using render_test::AddCamera;
using render_test::AddShape;
using render_test::MakeMaterial;

struct Rgb {
    float r, g, b;
};

// The light and the ground of the shadow tests.
constexpr Color kSunLight{0.8f, 0.8f, 0.8f, 1.0f};
constexpr Color kSkyLight{0.2f, 0.2f, 0.2f, 1.0f};
constexpr Color kGroundGrey{0.6f, 0.6f, 0.6f, 1.0f};

class OffscreenRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        window_ = engine::Window::Open({.offscreen = true}, error).release();
        ASSERT_NE(window_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        w_->AddSystem(std::make_unique<engine::PhysicsWorld>(*w_));
        renderer_ = w_->AddSystem(std::make_unique<engine::RenderSystem>(
            window_, engine::DrawListOptions{.shadowProbe = app::PhysicsShadowProbe()}));
    }

    // The light shines along its forward; returns the unit vector towards it.
    Vector3 AddLight(Vector3 euler, Color color, Color ambient) {
        engine::GameObject* go = w_->CreateGameObject("Light");
        go->transform().SetEulerAngles(euler);
        auto* light = go->AddComponent<engine::Light>();
        light->color = color;
        light->intensity = 1.0f;
        light->ambientColor = ambient;
        light->groundColor = ambient;  // the same from every side
        light_ = light;
        return -go->transform().forward();
    }

    // The sun at `euler` with its shadows on, the camera looking from `camera` at `target`, and
    // a 16 m square of grey ground under both: the stage of the shadow tests.
    void SunOverGround(Vector3 euler, Vector3 camera, Vector3 target) {
        AddLight(euler, kSunLight, kSkyLight);
        light_->shadows.enabled = true;
        AddCamera(*w_, camera, target);
        AddShape(*w_, "Ground", PrimitiveType::Box, {0.0f, -0.1f, 0.0f}, {16.0f, 0.2f, 16.0f},
                 MakeMaterial(kGroundGrey));
    }

    void Frame() {
        w_->Step(1.0 / 60.0);
        image_ = renderer_->ReadPixels();
        ASSERT_FALSE(image_.empty());
    }

    // The pixel where a world point shows, read from the last frame.
    Rgb At(const Vector3& world) const {
        const Vector3 s = engine::Camera::main(*w_)->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = image_.height - 1 - static_cast<int>(s.y);  // picture rows run top down
        EXPECT_TRUE(x >= 0 && y >= 0 && x < image_.width && y < image_.height) << x << "," << y;
        const auto* p =
            image_.At(std::clamp(x, 0, image_.width - 1), std::clamp(y, 0, image_.height - 1));
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    static inline engine::Window* window_ = nullptr;
    render_test::TestWorld w_;
    engine::Light* light_ = nullptr;
    engine::RenderSystem* renderer_ = nullptr;
    engine::Image image_;
};

constexpr float kTol = 0.03f;

TEST_F(OffscreenRender, LitBoxShadowAndBlendedPanel) {
    const Color lightColor{0.8f, 0.8f, 0.8f, 1.0f};
    const Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    const Vector3 toLight = AddLight({50.0f, 30.0f, 0.0f}, lightColor, ambient);
    AddCamera(*w_, {0.0f, 5.0f, -7.0f}, {0.0f, 0.5f, 0.0f});

    const Color groundColor{0.6f, 0.6f, 0.6f, 1.0f};
    engine::GameObject& ground = AddShape(*w_, "Ground", PrimitiveType::Box, {0.0f, -0.1f, 0.0f},
                                          {12.0f, 0.2f, 12.0f}, MakeMaterial(groundColor));
    ground.SetLayer(8);  // shadows fall on other layers than their body's
    ground.AddComponent<engine::BoxCollider>();

    // A floating dynamic box: lit, and with a blob shadow on the ground below it.
    engine::GameObject& box = AddShape(*w_, "Box", PrimitiveType::Box, {0.0f, 1.5f, 0.0f},
                                       Vector3(1.0f), MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}));
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<engine::Rigidbody>()->SetUseGravity(false);

    // A half-transparent blue slab lying on the ground in front of it.
    const Color glass{0.1f, 0.2f, 1.0f, 0.5f};
    AddShape(*w_, "Glass", PrimitiveType::Box, {0.0f, 0.05f, -2.5f}, {1.6f, 0.1f, 1.2f},
             MakeMaterial(glass, false, true));
    Frame();

    auto shade = [&](const Vector3& n, float c) {
        return c * (ambient.r + lightColor.r * std::max(0.0f, glm::dot(n, toLight)));
    };
    // The box: red where the camera must see it, its top and front faces lit as their normals say.
    const Rgb top = At({0.0f, 2.0f, 0.1f});
    const Rgb front = At({0.0f, 1.5f, -0.5f});
    EXPECT_NEAR(top.r, shade({0, 1, 0}, 0.9f), kTol);
    EXPECT_NEAR(front.r, shade({0, 0, -1}, 0.9f), kTol);
    EXPECT_LT(top.g, 0.1f);
    EXPECT_GT(std::abs(top.r - front.r), 0.05f) << "faces turned differently should differ";

    // The ground, lit from above; darker right under the box.
    const float lit = shade({0, 1, 0}, groundColor.r);
    const Rgb open = At({1.5f, 0.0f, 2.5f});
    EXPECT_NEAR(open.r, lit, kTol);
    const Rgb shadow = At({0.0f, 0.0f, 0.0f});
    EXPECT_LT(shadow.r, lit * 0.75f);
    EXPECT_NEAR(shadow.r, shadow.b, 0.02f) << "a shadow darkens without tinting";

    // The slab: its colour over the ground, half and half.
    const Rgb blended = At({0.0f, 0.1f, -2.5f});
    EXPECT_NEAR(blended.r, glass.r * 0.5f + lit * 0.5f, kTol);
    EXPECT_NEAR(blended.g, glass.g * 0.5f + lit * 0.5f, kTol);
    EXPECT_NEAR(blended.b, glass.b * 0.5f + lit * 0.5f, kTol);
}

TEST_F(OffscreenRender, CopiesOfOneMeshInOneMaterialAreOneDrawEachInItsPlace) {
    const Vector3 toLight = AddLight({50.0f, 30.0f, 0.0f}, kSunLight, kSkyLight);
    AddCamera(*w_, {0.0f, 6.0f, -8.0f}, {0.0f, 0.0f, 0.0f});
    const auto red = MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f});
    const std::vector<float> xs = {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f};
    for (float x : xs)
        AddShape(*w_, "Red", PrimitiveType::Box, {x, 0.5f, 0.0f}, Vector3(1.0f), red);
    // Mirrored, it turns its corners the other way round: a draw of its own, culled its way.
    AddShape(*w_, "Mirrored", PrimitiveType::Box, {-1.5f, 0.5f, 3.0f}, {-1.0f, 1.0f, 1.0f}, red);
    AddShape(*w_, "Blue", PrimitiveType::Box, {1.5f, 0.5f, 3.0f}, Vector3(1.0f),
             MakeMaterial({0.1f, 0.1f, 0.9f, 1.0f}));
    Frame();

    EXPECT_EQ(renderer_->stats().drawCalls, 3) << "the five copies, the mirrored one, the blue one";
    const float top = 0.9f * (kSkyLight.r + kSunLight.r * std::max(0.0f, toLight.y));
    for (float x : xs) {
        const Rgb c = At({x, 1.0f, 0.0f});
        EXPECT_NEAR(c.r, top, kTol) << "the copy at x = " << x;
        EXPECT_LT(c.b, 0.1f) << "the copy at x = " << x;
    }
    // Between the copies: nothing drawn, the camera's background.
    const Rgb gap = At({-0.75f, 0.5f, 0.0f});
    EXPECT_NEAR(gap.r, renderer_->drawList().clearColor.r, kTol);
    EXPECT_NEAR(gap.b, renderer_->drawList().clearColor.b, kTol);
    // Culled the wrong way round its inside would show: the floor of the box, turned away.
    const Rgb mirrored = At({-1.5f, 1.0f, 3.0f});
    EXPECT_NEAR(mirrored.r, top, kTol);
    const Rgb blue = At({1.5f, 1.0f, 3.0f});
    EXPECT_NEAR(blue.b, top, kTol);
    EXPECT_LT(blue.r, 0.1f);
}

TEST_F(OffscreenRender, TheSunsShadowFallsWhereTheBoxHidesItAndNowhereElse) {
    // From behind the camera and above: shadows fall towards it (-z), where it sees them.
    SunOverGround({60.0f, 180.0f, 0.0f}, {0.0f, 6.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
    // A box floating over the ground (no body: no blob shadow), and one standing on it.
    AddShape(*w_, "Floating", PrimitiveType::Box, {-2.0f, 1.5f, 0.0f}, Vector3(1.0f),
             MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}));
    AddShape(*w_, "Standing", PrimitiveType::Box, {2.0f, 0.5f, 0.0f}, Vector3(1.0f),
             MakeMaterial({0.1f, 0.1f, 0.9f, 1.0f}));
    Frame();
    EXPECT_EQ(renderer_->stats().shadowMapSize, 1024);
    EXPECT_EQ(renderer_->drawList().casters.size(), 3u);
    EXPECT_EQ(renderer_->stats().shadowDrawCalls, 1) << "three boxes, one mesh: one draw";

    const float sun = std::sin(glm::radians(60.0f));
    const float lit = kGroundGrey.r * (kSkyLight.r + kSunLight.r * sun);
    const float dark = kGroundGrey.r * kSkyLight.r;
    // Open ground is fully lit: no speckles of a face shadowing itself.
    for (const Vector3& p : {Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 3.0f),
                             Vector3(1.0f, 0.0f, 2.5f), Vector3(1.5f, 0.0f, -3.0f)})
        EXPECT_NEAR(At(p).r, lit, kTol) << p.x << "," << p.z;
    // The floating box's shadow lies 1.5 / tan 60 nearer the camera than the box, not under it.
    EXPECT_NEAR(At({-2.0f, 0.0f, -1.5f / std::tan(glm::radians(60.0f))}).r, dark, kTol);
    EXPECT_NEAR(At({-2.0f, 0.0f, 0.9f}).r, lit, kTol);
    // The standing box's shadow starts right at its foot: it does not float off.
    EXPECT_NEAR(At({2.0f, 0.0f, -0.58f}).r, dark, 0.06f);
    // The box's own lit top is not darkened by itself.
    EXPECT_NEAR(At({2.0f, 1.0f, 0.0f}).b, 0.9f * (kSkyLight.b + kSunLight.b * sun), kTol);
}

TEST_F(OffscreenRender, ACasterOutOfViewStillShadowsTheGroundInView) {
    SunOverGround({90.0f, 0.0f, 0.0f}, {0.0f, 6.0f, -8.0f}, {0.0f, 0.0f, 1.0f});  // straight down
    // High above the camera's view; its shadow falls on the ground in the middle of it. Another
    // behind the camera throws its shadow only behind it.
    AddShape(*w_, "Overhead", PrimitiveType::Box, {0.0f, 12.0f, -2.0f}, {2.0f, 1.0f, 2.0f},
             MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}));
    AddShape(*w_, "Behind", PrimitiveType::Box, {0.0f, 0.5f, -9.0f}, Vector3(1.0f),
             MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}));
    Frame();
    EXPECT_EQ(renderer_->drawList().opaque.size(), 1u);   // only the ground is seen
    EXPECT_EQ(renderer_->drawList().casters.size(), 2u);  // the ground and the one overhead
    const float lit = kGroundGrey.r * (kSkyLight.r + kSunLight.r);
    const float dark = kGroundGrey.r * kSkyLight.r;
    EXPECT_NEAR(At({0.0f, 0.0f, -2.0f}).r, dark, kTol);
    EXPECT_NEAR(At({0.6f, 0.0f, -1.5f}).r, dark, kTol);
    EXPECT_NEAR(At({2.0f, 0.0f, -2.0f}).r, lit, kTol);
    EXPECT_NEAR(At({0.0f, 0.0f, 1.5f}).r, lit, kTol);
}

TEST_F(OffscreenRender, AFinelyRoundedCasterThrowsItsOwnRoundShadowAtAFewTriangles) {
    SunOverGround({90.0f, 0.0f, 0.0f}, {0.0f, 6.0f, -6.0f}, {0.0f, 0.0f, 0.0f});  // straight down
    AddShape(*w_, "Ball", PrimitiveType::None, {0.0f, 2.0f, 0.0f}, Vector3(2.0f),
             MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}))
        .GetComponent<engine::MeshRenderer>()
        ->mesh = render_test::FineBall(64);
    Frame();
    // The ball's many triangles are a few in the depth map.
    EXPECT_LT(renderer_->stats().shadowTriangles, renderer_->stats().triangles / 4);
    const float lit = kGroundGrey.r * (kSkyLight.r + kSunLight.r);
    const float dark = kGroundGrey.r * kSkyLight.r;
    // A round shadow of radius 1 under it: dark inside, lit past its rim, none at the corners of
    // the square around it.
    for (const Vector3& p :
         {Vector3(0.0f, 0.0f, -0.7f), Vector3(0.7f, 0.0f, 0.0f), Vector3(-0.5f, 0.0f, -0.5f)})
        EXPECT_NEAR(At(p).r, dark, kTol) << p.x << "," << p.z;
    for (const Vector3& p : {Vector3(0.0f, 0.0f, -1.25f), Vector3(1.25f, 0.0f, 0.0f),
                             Vector3(-0.9f, 0.0f, -0.9f), Vector3(0.9f, 0.0f, -0.9f)})
        EXPECT_NEAR(At(p).r, lit, kTol) << p.x << "," << p.z;
}

TEST_F(OffscreenRender, SkyFadesToTheHorizonAndFogAndSeaMeetIt) {
    AddLight({50.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f});
    AddCamera(*w_, {0.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 10.0f});  // level, at the horizon
    engine::Camera::main(*w_)->farClipPlane = 500.0f;
    auto* env = w_->CreateGameObject("Environment")->AddComponent<engine::Environment>();
    env->skyColor = {0.1f, 0.3f, 0.9f, 1.0f};
    env->horizonColor = {0.9f, 0.9f, 0.8f, 1.0f};
    env->fog = {.enabled = true, .start = 20.0f, .end = 80.0f};
    env->water.height = -2.0f;
    env->water.color = env->water.deepColor = {0.0f, 0.5f, 0.5f, 1.0f};
    // A white wall far off inside the fog, and one near in clear air.
    AddShape(*w_, "Far", PrimitiveType::Box, {-6.0f, 4.0f, 150.0f}, {60.0f, 8.0f, 1.0f},
             MakeMaterial({1, 1, 1, 1}, false));
    AddShape(*w_, "Near", PrimitiveType::Box, {3.0f, 4.0f, 10.0f}, {2.0f, 2.0f, 1.0f},
             MakeMaterial({1, 0, 0, 1}, false));
    Frame();
    auto pixel = [&](int x, int y) {
        const auto* p = image_.At(x, y);
        return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    };
    const Rgb top = pixel(image_.width / 2, 2);
    const Rgb high = pixel(image_.width / 2, image_.height / 4);
    // Bluer going up from the horizon.
    EXPECT_GT(top.b - top.r, high.b - high.r);
    EXPECT_GT(top.b - top.r, 0.3f);
    EXPECT_LT(top.r, 0.5f);
    // The far wall has melted into the horizon's colour; the near one keeps its own.
    const Rgb far = At({-8.0f, 4.0f, 149.0f});
    EXPECT_NEAR(far.r, 0.9f, kTol);
    EXPECT_NEAR(far.b, 0.8f, kTol);
    const Rgb nearWall = At({3.0f, 4.0f, 9.4f});
    EXPECT_GT(nearWall.r, 0.9f);
    EXPECT_LT(nearWall.g, 0.1f);
    // Below the horizon the sea: its own colour close by, the horizon's far away.
    const Rgb sea = At({0.0f, -2.0f, 14.0f});
    EXPECT_NEAR(sea.r, 0.0f, 0.06f);
    EXPECT_GT(sea.g, 0.2f);
    const Rgb farSea = At({-30.0f, -2.0f, 200.0f});
    EXPECT_NEAR(farSea.r, 0.9f, kTol);
}

TEST_F(OffscreenRender, BlendedObjectsAreDrawnFromBackToFront) {
    AddCamera(*w_, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    // The far panel is added last, so only sorting can put it first.
    AddShape(*w_, "Near", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.05f},
             MakeMaterial({0.0f, 1.0f, 0.0f, 0.5f}, false, true));
    AddShape(*w_, "Far", PrimitiveType::Box, {0.0f, 0.0f, 2.0f}, {3.0f, 3.0f, 0.05f},
             MakeMaterial({1.0f, 0.0f, 0.0f, 0.5f}, false, true));
    engine::Camera::main(*w_)->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    Frame();
    // Far red over black, then near green over that.
    const Rgb both = At({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(both.g, 0.5f, kTol);
    EXPECT_NEAR(both.r, 0.25f, kTol);
    const Rgb farOnly = At({1.2f, 1.2f, 2.0f});
    EXPECT_NEAR(farOnly.r, 0.5f, kTol);
    EXPECT_NEAR(farOnly.g, 0.0f, kTol);
}

TEST_F(OffscreenRender, ScreenshotIsThePngOfTheFrame) {
    AddCamera(*w_, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    engine::Camera::main(*w_)->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    AddShape(*w_, "Box", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, Vector3(1.0f),
             MakeMaterial({1, 1, 0, 1}, false));
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("springshot-shot-" + std::to_string(::getpid())) / "a" /
                                       "shot.png";
    std::filesystem::create_directories(file.parent_path());  // captures make no folders
    renderer_->CaptureScreenshot(file);
    Frame();
    std::string error;
    const engine::Image saved = engine::Image::Load(file, error);
    std::filesystem::remove_all(file.parent_path().parent_path());
    ASSERT_FALSE(saved.empty()) << error;
    EXPECT_EQ(saved.width, image_.width);
    EXPECT_EQ(saved.height, image_.height);
    EXPECT_EQ(saved.rgba, image_.rgba);
    const auto* corner = saved.At(0, 0);
    EXPECT_NEAR(corner[2], 153, 2);  // the background
    const auto* centre = saved.At(saved.width / 2, saved.height / 2);
    EXPECT_EQ(centre[0], 255);  // the unlit yellow box
    EXPECT_EQ(centre[2], 0);
}

TEST_F(OffscreenRender, ABadTextureIsReportedOnceAndDrawnWhite) {
    AddCamera(*w_, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    auto material = MakeMaterial({1, 1, 1, 1}, false);
    material->texture = "textures/none_such.png";
    AddShape(*w_, "Box", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, Vector3(1.0f), material);
    engine::log::Capture capture;
    Frame();
    Frame();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "none_such.png"), 1u);
    const Rgb c = At({0.0f, 0.0f, -0.5f});
    EXPECT_GT(c.r, 0.98f);
    EXPECT_GT(c.b, 0.98f);
}

// A texture over the project's picture limits is refused before it is decoded: one error naming
// the file, and drawn white like any bad texture.
TEST_F(OffscreenRender, ATextureOverThePictureLimitsIsRefusedNamingItAndDrawnWhite) {
    engine::Project project;
    project.pictureLimits.maxPixels = 64;  // the checker texture has more
    w_.world = std::make_unique<engine::World>(
        w_.registry, project, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    SetUp();
    AddCamera(*w_, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    auto material = MakeMaterial({1, 1, 1, 1}, false);
    material->texture = "textures/checker.png";
    AddShape(*w_, "Box", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, Vector3(1.0f), material);
    engine::log::Capture capture;
    Frame();
    Frame();
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "textures/checker.png"), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "over the limit of 64"), 1u);
    const Rgb c = At({0.0f, 0.0f, -0.5f});
    EXPECT_GT(c.r, 0.98f);
    EXPECT_GT(c.b, 0.98f);
}

}  // namespace
