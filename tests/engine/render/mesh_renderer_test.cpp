// Levels of detail: a renderer draws a coarser mesh once it is far enough from the camera, in the
// frame and in the sun's depth map alike, and a scene that authors levels that cannot work is
// refused with the field and the reason.

#include "engine/render/mesh_renderer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/light.hpp"
#include "engine/render/register_render_types.hpp"
#include "render_test_support.hpp"

namespace {

using engine::Vector3;

// Which of the renderer's meshes is drawn.
enum class Drawn { Full, Middle, Far };

// One row of the table. The suite's name generator turns `what` into the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct DistanceCase {
    const char* what;
    float distance;
    Drawn drawn;
};

class LevelOfDetailTest : public ::testing::TestWithParam<DistanceCase> {
protected:
    // The three balls are separate mesh objects, and the tests compare pointers, so they learn
    // which mesh was chosen and not just one that looks like it. GoogleTest builds a new fixture
    // for each test, so no row sees another row's ball.
    LevelOfDetailTest() {
        full_ = render_test::FineBall(32);
        middle_ = render_test::FineBall(12);
        far_ = render_test::FineBall(4);
    }
    // A ball `distance` in front of a camera at the origin, with the two levels listed far one
    // first: the order they are authored in does not matter.
    engine::MeshRenderer& AddBall(float distance) {
        render_test::AddCamera(*w_, {0, 0, 0}, {0, 0, 1});
        engine::GameObject* ball = w_->CreateGameObject("Ball");
        // The ball sits on the camera's axis, so its depth along the view and its straight-line
        // distance are the same number, and a row's distance holds by either measure.
        ball->transform().SetPosition({0, 0, distance});
        auto* r = ball->AddComponent<engine::MeshRenderer>();
        r->mesh = full_;
        // With these levels a distance of 19.99 has reached only the 10, which gives the middle
        // mesh. At 20 both are reached and the larger one wins, which gives the far mesh. Under 10
        // neither is reached and the renderer's own mesh stays.
        r->lods = {{far_, 20.0f}, {middle_, 10.0f}};
        return *r;
    }
    // The pointer is borrowed from the fixture's shared pointers, so it is good only while the
    // fixture lives.
    const engine::Mesh* MeshOf(Drawn d) const {
        return d == Drawn::Full ? full_.get() : d == Drawn::Middle ? middle_.get() : far_.get();
    }

    render_test::TestWorld w_;
    std::shared_ptr<engine::Mesh> full_, middle_, far_;
};

// Asks the renderer directly, with no draw list built, so a failure here lies in the choice itself
// and not in how the frame uses it.
TEST_P(LevelOfDetailTest, TheLevelWhoseDistanceWasReachedLastIsChosen) {
    const engine::MeshRenderer& r = AddBall(GetParam().distance);
    EXPECT_EQ(r.MeshAtDistance(GetParam().distance).get(), MeshOf(GetParam().drawn));
}

// Takes the same rows through the draw list, where the distance comes from the placed camera and
// ball. The two lists must agree, or a ball would throw the shadow of a mesh other than the one
// seen.
TEST_P(LevelOfDetailTest, TheFrameAndTheSunsMapDrawTheChosenMesh) {
    AddBall(GetParam().distance);
    engine::GameObject* sun = w_->CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    engine::Light* light = sun->AddComponent<engine::Light>();
    light->shadows.enabled = true;
    // The farthest row puts the ball at 150, inside this reach of 200.
    light->shadows.distance = 200.0f;  // the far ball casts too
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(*w_, list);
    // One ball must give exactly one entry: a level replaces the full mesh and is not drawn beside
    // it. This has to be an ASSERT, because the next lines index the list.
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].mesh, MeshOf(GetParam().drawn));
    // The id is stored beside the pointer, so it has to follow the chosen level as well and not
    // stay that of the full mesh.
    EXPECT_EQ(list.opaque[0].meshId, MeshOf(GetParam().drawn)->GetInstanceID());
    ASSERT_EQ(list.casters.size(), 1u);
    EXPECT_EQ(list.casters[0].mesh, MeshOf(GetParam().drawn));
}

// The rows stand on both sides of each threshold. 9.99 against 10 shows that a level starts
// exactly at its distance, and 150 shows that the last level has no far end.
INSTANTIATE_TEST_SUITE_P(Table, LevelOfDetailTest,
                         ::testing::Values(DistanceCase{"Near", 3.0f, Drawn::Full},
                                           DistanceCase{"JustShortOfTheMiddle", 9.99f, Drawn::Full},
                                           DistanceCase{"AtTheMiddle", 10.0f, Drawn::Middle},
                                           DistanceCase{"JustShortOfFar", 19.99f, Drawn::Middle},
                                           DistanceCase{"AtFar", 20.0f, Drawn::Far},
                                           DistanceCase{"FarBeyond", 150.0f, Drawn::Far}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(LevelOfDetailWithoutLevels, TheMeshIsDrawnAtEveryDistance) {
    render_test::TestWorld w;
    render_test::AddCamera(*w, {0, 0, 0}, {0, 0, 1});
    engine::GameObject* ball = w->CreateGameObject("Ball");
    ball->transform().SetPosition({0, 0, 150});
    auto* r = ball->AddComponent<engine::MeshRenderer>();
    r->mesh = render_test::FineBall(16);
    for (const float d : {0.0f, 10.0f, 1e6f})
        EXPECT_EQ(r->MeshAtDistance(d), r->mesh);
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(*w, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].mesh, r->mesh.get());
}

// Authored in a scene, with the meshes as asset files.
class AuthoredLevels : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test processes running at the same time out of
    // each other's files. Both sets of types are registered before the world is built from the
    // registry.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("springshot_mesh_lods_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "meshes");
        // Both files hold the same triangle, since the tests tell the meshes apart by object and
        // not by shape. Each stream is a temporary that closes at the end of its statement, so the
        // file is complete before anything loads it.
        for (const char* name : {"full", "coarse"})
            std::ofstream(root_ / "meshes" / (std::string(name) + ".json"))
                << R"({"type": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                      "triangles": [0, 1, 2]})";
        // Well-formed JSON of another asset type, for the row whose level names something that is
        // not a mesh.
        std::ofstream(root_ / "meshes" / "plain.json") << R"({"type": "Material"})";
        engine::RegisterCoreTypes(registry_);
        engine::RegisterRenderTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = root_});
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Pastes `lods` unquoted into the scene as the value of that key, so a row can also pass
    // something that is no list. The text must be valid JSON by itself. Each call overwrites the
    // scene file, which is closed before the world reads it.
    engine::LoadResult Load(const std::string& lods) {
        std::ofstream(root_ / "scenes" / "car.json")
            << R"({"objects": [{"name": "Car", "components": [{"type": "MeshRenderer",
                   "mesh": "assets/meshes/full.json", "lods": )"
            << lods << "}]}]}";
        return world_->LoadScene("scenes/car.json");
    }

    std::filesystem::path root_;
    // Declared before the world so that it is destroyed after it.
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(AuthoredLevels, AreReadWithTheirMeshesAndDistances) {
    ASSERT_TRUE(Load(R"([{"mesh": "assets/meshes/coarse.json", "distance": 12.5}])").ok());
    engine::GameObject* car = world_->Find("Car");
    ASSERT_NE(car, nullptr);
    const auto* r = car->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->lods.size(), 1u);
    ASSERT_NE(r->lods[0].mesh, nullptr);
    EXPECT_NE(r->lods[0].mesh, r->mesh);
    EXPECT_FLOAT_EQ(r->lods[0].distance, 12.5f);
    // 13 is past the authored 12.5 and gives the coarse mesh; 12 is short of it and gives the full
    // one.
    EXPECT_EQ(r->MeshAtDistance(13.0f), r->lods[0].mesh);
    EXPECT_EQ(r->MeshAtDistance(12.0f), r->mesh);
}

// One refused value of `lods`. `pointer` is appended to the path of the list, so "/1" means its
// second entry and an empty one the list itself.
struct BadLevels {
    const char* what;
    std::string lods;
    std::string pointer;  // under the renderer
    std::string message;  // part of it
};

// The base is a plain fixture, so the parameter interface is mixed in here; the TEST_F above keeps
// using the base without a parameter.
class BadLevelsOfDetail : public AuthoredLevels, public ::testing::WithParamInterface<BadLevels> {};

TEST_P(BadLevelsOfDetail, AreRefusedWithTheFieldAndTheReason) {
    const engine::log::Capture capture;  // the refusal is logged, not printed into the test
    const engine::LoadResult loaded = Load(GetParam().lods);
    ASSERT_FALSE(loaded.ok());
    // Refers into `loaded`, which must outlive it.
    const engine::LoadError& error = loaded.error();
    EXPECT_EQ(error.file, "scenes/car.json");
    EXPECT_EQ(error.pointer, "/objects/0/components/0/lods" + GetParam().pointer);
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    EXPECT_EQ(world_->Find("Car"), nullptr) << "nothing of the refused scene is in the world";
}

// A fault of a level as a whole, such as no mesh or a distance out of range, points at the entry,
// while a value that cannot be read or an unknown key points at the field. A missing distance is
// refused with the same words as a zero one. DistanceZero puts a good level first, so its "/1"
// shows that the index is really counted.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLevelsOfDetail,
    ::testing::Values(
        BadLevels{"NoDistance", R"([{"mesh": "assets/meshes/coarse.json"}])", "/0",
                  "distance must lie above 0"},
        BadLevels{"DistanceZero",
                  R"([{"mesh": "assets/meshes/coarse.json", "distance": 10},
                      {"mesh": "assets/meshes/coarse.json", "distance": 0}])",
                  "/1", "distance must lie above 0"},
        BadLevels{"DistanceBehindTheCamera",
                  R"([{"mesh": "assets/meshes/coarse.json", "distance": -4}])", "/0",
                  "distance must lie above 0"},
        BadLevels{"DistanceBeyondAnyWorld",
                  R"([{"mesh": "assets/meshes/coarse.json", "distance": 1e9}])", "/0",
                  "at most 100000 metres"},
        BadLevels{"DistanceThatIsNoNumber",
                  R"([{"mesh": "assets/meshes/coarse.json", "distance": "far"}])", "/0/distance",
                  "expected"},
        BadLevels{"NoMesh", R"([{"distance": 10}])", "/0", "a level of detail needs a mesh"},
        BadLevels{"MeshThatIsMissing", R"([{"mesh": "assets/meshes/gone.json", "distance": 10}])",
                  "/0/mesh", "gone.json"},
        BadLevels{"MeshThatIsNoMesh", R"([{"mesh": "assets/meshes/plain.json", "distance": 10}])",
                  "/0/mesh", "not an asset of the required type"},
        BadLevels{"KeyOfNoMeaning",
                  R"([{"mesh": "assets/meshes/coarse.json", "distance": 10, "screenSize": 0.2}])",
                  "/0/screenSize", "unknown"},
        BadLevels{"NotAList", R"({"mesh": "assets/meshes/coarse.json", "distance": 10})", "",
                  "expected an array"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
