// The bot driver on a real car: which vertex point it takes, how it aims at it, the rhythm of
// its flicks along a path, and how it starts over or stays idle. The controller's calls are seen
// through their effects: aiming holds the car in x and z, the aim stretches the visuals, the
// release frees the car and pushes it.

#include "game/bots/ai_input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/prefab.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/path/register_path_types.hpp"
#include "engine/path/track_path.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/bots/bot_tuning.hpp"
#include "game/bots/register_bots_types.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/car_fixture.hpp"
#include "game/car/car_visuals.hpp"
#include "game/car/player_movement.hpp"
#include "game/car/register_car_types.hpp"
#include "game/progress/register_progress_types.hpp"
#include "support/scratch_folder.hpp"

namespace {

using engine::Vector3;

// A 1 x 0.5 x 2 car standing on ground whose top is y = 0.
constexpr float kRestHeight = 0.25f;

class BotWorld : public cartest::CarWorld {
public:
    explicit BotWorld(std::filesystem::path assetsRoot = {}) : CarWorld(std::move(assetsRoot)) {
        RegisterBotsTypes(registry);
    }

    void Ground() { CarWorld::Ground({0, -0.5f, 0}, {400, 1, 400}); }

    // A bot car at `at`, its driver on the car object, not yet started.
    AIInput& Bot(const Vector3& at) {
        AIInput& input = CarWith<AIInput>(at, "car_bot");
        input.carController = input.GetComponent<CarController>();
        return input;
    }

    // A bot that has had its first frame (so its rhythm is drawn) and rests on the ground; the
    // timings are then set to the given values.
    AIInput& RestingBot(float flickingTime, float flickingDelay, float moveDelay) {
        Ground();
        AIInput& bot = Bot({0, kRestHeight, 0});
        Steps(20);
        bot.FlickingTime = flickingTime;
        bot.FlickingDelay = flickingDelay;
        bot.MoveDelay = moveDelay;
        return bot;
    }

    // A path of straight pieces through `anchors`. With pieces all `spacing` long the vertex
    // points are the anchors; with two anchors and spacing their distance, exactly so.
    engine::TrackPath& Path(const std::vector<Vector3>& anchors, float spacing) {
        engine::GameObject* o = world->CreateGameObject("Path");
        auto* path = o->AddComponent<engine::TrackPath>();
        path->controlPoints.push_back(anchors.front());
        for (size_t i = 1; i < anchors.size(); ++i) {
            const Vector3 a = anchors[i - 1];
            const Vector3 b = anchors[i];
            path->controlPoints.push_back(a + (b - a) / 3.0f);
            path->controlPoints.push_back(a + (b - a) * (2.0f / 3.0f));
            path->controlPoints.push_back(b);
        }
        path->spacing = spacing;
        return *path;
    }
    // From the car's position to one target: the first vertex point lies under the car.
    engine::TrackPath& Line(const Vector3& from, const Vector3& offset) {
        return Path({from, from + offset}, glm::length(offset));
    }
};

engine::Rigidbody& RigOf(AIInput& bot) {
    return *bot.GetComponent<engine::Rigidbody>();
}
// Aiming holds the car in x and z; the release lets it go.
bool Held(AIInput& bot) {
    return RigOf(bot).constraints() == engine::RigidbodyConstraints(10);
}
CarVisuals& VisualsOf(AIInput& bot) {
    return *bot.carController->visuals;
}
Vector3 Horizontal(Vector3 v) {
    v.y = 0.0f;
    return v;
}

// ---------------------------------------------------------------- target selection

TEST(AIInputTargetTest, TakesTheFirstPointFarEnoughAndNotBehindMeasuredFlat) {
    struct Case {
        const char* what;
        Vector3 offset;  // of the target from the car
        float angleInputError;
        bool flicked;
        float pushForce;
    };
    const Case cases[] = {
        {"8 units ahead, well above the car", {0, 5, 8}, 10, true, 0.4f},
        {"10 units ahead and to the side", {6, -3, 8}, 10, true, 0.5f},
        {"25 units ahead is full strength", {0, 0, 25}, 10, true, 1.0f},
        {"exactly 3 units away", {0, 0, 3}, 10, true, 0.15f},
        {"just under 3 units away", {0, 0, 2.99f}, 10, false, 0},
        {"level with the car is not behind", {5, 0, 0}, 10, true, 0.25f},
        {"slightly behind", {5, 0, -0.01f}, 10, false, 0},
        {"an error of 999 still flicks", {0, 0, 8}, 999, true, 0.4f},
        {"an error above 999 never flicks", {0, 0, 8}, 1000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotWorld w;
        const Vector3 at{0, kRestHeight, 0};
        AIInput& bot = w.Bot(at);
        bot.AngleInputError = c.angleInputError;
        bot.TrackPath = &w.Line(at, c.offset);
        bot.JumpToNextPoint();

        EXPECT_EQ(bot.CurrentPos, at);
        // The point under the car is always skipped; the target is taken or skipped after it.
        EXPECT_EQ(bot.TargetIndex, 2);
        EXPECT_EQ(bot.Flicking, c.flicked);
        EXPECT_EQ(Held(bot), c.flicked);
        EXPECT_FLOAT_EQ(bot.PushForce, c.pushForce);
        if (!c.flicked) continue;
        // No error: exactly the vertex point, at the car's height.
        EXPECT_FLOAT_EQ(bot.TargetPoint.x, c.offset.x);
        EXPECT_FLOAT_EQ(bot.TargetPoint.y, kRestHeight);
        EXPECT_FLOAT_EQ(bot.TargetPoint.z, c.offset.z);
        const Vector3 direction = glm::normalize(Horizontal(c.offset));
        EXPECT_NEAR(glm::distance(bot.PushDirection, direction), 0.0f, 1e-6f);
    }
}

TEST(AIInputTargetTest, SkipsTheNearPointsOfAPathAtOnce) {
    BotWorld w;
    const Vector3 at{0, kRestHeight, 0};
    AIInput& bot = w.Bot(at);
    // Vertex points every 1.5 units from 2 behind the car: -2, -0.5, 1, 2.5, 4, 5.5, ...
    engine::TrackPath& path = w.Path({{0, 0, -2}, {0, 0, 10}}, 1.5f);
    ASSERT_EQ(path.NumPoints(), 9u);
    bot.TrackPath = &path;
    bot.JumpToNextPoint();
    EXPECT_EQ(bot.TargetIndex, 5);
    EXPECT_NEAR(bot.TargetPoint.z, 4.0f, 1e-3f);
    EXPECT_NEAR(bot.PushForce, 0.2f, 1e-4f);
    EXPECT_TRUE(bot.Flicking);
}

TEST(AIInputTargetTest, ErrorStaysWithinItsHalfWidthsAndLeavesTheStrength) {
    engine::Random::InitState(7);
    BotWorld w;
    const Vector3 error{0.5f, 50.0f, 3.0f};
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < 40; ++i) {
        const Vector3 at{3.0f * static_cast<float>(i), kRestHeight, 0};
        AIInput& bot = w.Bot(at);
        bot.ErrorVector = error;
        bot.TrackPath = &w.Line(at, {0, 0, 10});
        bot.JumpToNextPoint();
        ASSERT_TRUE(bot.Flicking);
        const float dx = bot.TargetPoint.x - at.x;
        const float dz = bot.TargetPoint.z - 10.0f;
        EXPECT_LE(std::abs(dx), error.x + 1e-5f);
        EXPECT_LE(std::abs(dz), error.z + 1e-5f);
        // Its y is not read.
        EXPECT_FLOAT_EQ(bot.TargetPoint.y, kRestHeight);
        // The strength is that of the true distance; the heading points at the offset target.
        EXPECT_FLOAT_EQ(bot.PushForce, 0.5f);
        EXPECT_NEAR(glm::distance(bot.PushDirection, glm::normalize(bot.TargetPoint - at)), 0.0f,
                    1e-6f);
        minX = std::min(minX, dx);
        maxX = std::max(maxX, dx);
        minZ = std::min(minZ, dz);
        maxZ = std::max(maxZ, dz);
    }
    // Spread to both sides, each axis over its own width.
    EXPECT_LT(minX, -0.25f);
    EXPECT_GT(maxX, 0.25f);
    EXPECT_LT(minZ, -1.5f);
    EXPECT_GT(maxZ, 1.5f);
}

TEST(AIInputTargetTest, SelectionDuringAFlickLeavesTheIndex) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.21f, 0.29f, 5.0f);
    const Vector3 at = bot.transform().position();
    bot.TrackPath = &w.Path({at, at + Vector3{0, 0, 30}}, 5.0f);
    bot.JumpToNextPoint();
    ASSERT_TRUE(bot.Flicking);
    ASSERT_EQ(bot.TargetIndex, 2);
    const Vector3 target = bot.TargetPoint;

    bot.JumpToNextPoint();  // while aiming
    EXPECT_EQ(bot.TargetIndex, 2);
    EXPECT_EQ(bot.TargetPoint, target);
    w.Steps(15);  // 0.3 s: the aim is held
    ASSERT_TRUE(bot.Flicking);
    bot.JumpToNextPoint();
    EXPECT_EQ(bot.TargetIndex, 2);
    EXPECT_EQ(bot.TargetPoint, target);

    for (int i = 0; i < 60 && bot.Flicking; ++i)
        w.Steps(1);
    ASSERT_FALSE(bot.Flicking);
    bot.JumpToNextPoint();
    EXPECT_EQ(bot.TargetIndex, 3);
}

// ---------------------------------------------------------------- the flick

TEST(AIInputFlickTest, AimGrowsFromZeroIsHeldThenReleasedWithTheFullPush) {
    BotWorld w;
    // 0.21 s of aim is 11 updates of a 0.02 s frame; 0.09 s of hold ends on the fifth frame.
    AIInput& bot = w.RestingBot(0.21f, 0.09f, 5.0f);
    // A second car, driven by hand alongside, shows what the full push does.
    CarController& reference = *w.Bot({10, kRestHeight, 0}).carController;
    w.Steps(20);
    const Vector3 at = bot.transform().position();
    bot.TrackPath = &w.Line(at, {6, 0, 8});
    bot.JumpToNextPoint();
    reference.OnInputStart();
    ASSERT_FLOAT_EQ(bot.PushForce, 0.5f);
    const Vector3 heading{0.6f, 0, 0.8f};

    // Aiming starts in the frame the target is chosen, with the zero vector.
    EXPECT_TRUE(Held(bot));
    EXPECT_FLOAT_EQ(VisualsOf(bot).currentAmount, 0.0f);
    for (int k = 1; k <= 10; ++k) {
        w.Steps(1);
        SCOPED_TRACE(k);
        EXPECT_NEAR(VisualsOf(bot).currentAmount, 0.5f * (0.02f * k / 0.21f), 1e-4f);
        EXPECT_NEAR(glm::distance(Horizontal(VisualsOf(bot).transform().forward()), heading), 0.0f,
                    1e-3f);
        EXPECT_TRUE(Held(bot));
    }
    const float lastAim = VisualsOf(bot).currentAmount;
    // The aim ends and is held as it was.
    for (int k = 11; k <= 15; ++k) {
        w.Steps(1);
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(VisualsOf(bot).currentAmount, lastAim);
        EXPECT_TRUE(Held(bot));
        EXPECT_TRUE(bot.Flicking);
    }
    w.Steps(1);
    EXPECT_FALSE(bot.Flicking);
    EXPECT_FALSE(Held(bot));
    EXPECT_FALSE(bot.InputEnabled());  // the controller takes the input until the car is ready
    reference.OnFlick(heading * 0.5f);
    w.Steps(1);
    // The full push, not the last aim.
    const Vector3 v = RigOf(bot).velocity();
    const Vector3 expected = reference.GetComponent<engine::Rigidbody>()->velocity();
    ASSERT_GT(glm::length(Horizontal(expected)), 0.1f);
    EXPECT_NEAR(glm::distance(v, expected), 0.0f, 1e-3f);
}

TEST(AIInputFlickTest, InputOffAtTheStartDelaysAimingByOneFrameOnly) {
    struct Case {
        const char* what;
        bool enabledAtStart;
        bool enabledAfterwards;
        bool aimingAtOnce;
    };
    const Case cases[] = {
        {"input on", true, true, true},
        {"input off, then on", false, true, false},
        {"input off and still off", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotWorld w;
        AIInput& bot = w.RestingBot(0.5f, 0.5f, 5.0f);
        bot.SetInputEnabled(c.enabledAtStart);
        bot.PushDirection = {0, 0, 2};  // normalised on the way
        bot.PushForce = 0.5f;
        bot.FlickAI();
        EXPECT_EQ(bot.Flicking, c.aimingAtOnce);
        EXPECT_EQ(Held(bot), c.aimingAtOnce);
        bot.SetInputEnabled(c.enabledAfterwards);
        w.Steps(1);
        EXPECT_TRUE(bot.Flicking);
        EXPECT_TRUE(Held(bot));
        EXPECT_NEAR(VisualsOf(bot).currentAmount, c.aimingAtOnce ? 0.5f * 0.02f / 0.5f : 0.0f,
                    1e-4f);
    }
}

TEST(AIInputFlickTest, NoAimingTimeAimsInFullAtOnce) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.0f, 0.09f, 5.0f);
    bot.PushDirection = {0, 0, 1};
    bot.PushForce = 0.5f;
    bot.FlickAI();
    EXPECT_FLOAT_EQ(VisualsOf(bot).currentAmount, 0.5f);
    int frames = 0;
    while (bot.Flicking && frames < 30) {
        w.Steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // one frame closes the aim, five more hold it
    EXPECT_FALSE(Held(bot));
}

// ---------------------------------------------------------------- the moving routine

// Frames of 0.02 s after SetPath at which TargetIndex changed, with the index it changed to.
struct Selection {
    int frame;
    int index;
};
std::vector<Selection> RunPath(BotWorld& w, AIInput& bot, int frames) {
    std::vector<Selection> selections;
    int last = bot.TargetIndex;
    for (int f = 1; f <= frames; ++f) {
        w.Steps(1);
        if (bot.TargetIndex != last) selections.push_back({f, bot.TargetIndex});
        last = bot.TargetIndex;
    }
    return selections;
}

TEST(AIInputRoutineTest, FirstTargetAtOnceLaterOnesAfterAimHoldAndTravel) {
    BotWorld w;
    // 0.21 + 0.09 + 0.25 = 0.55 s, 27.5 frames.
    AIInput& bot = w.RestingBot(0.21f, 0.09f, 0.25f);
    const Vector3 at = bot.transform().position();
    engine::TrackPath& path = w.Path({at, at + Vector3{0, 0, 40}}, 8.0f);
    ASSERT_EQ(path.NumPoints(), 6u);
    bot.SetPath(&path);
    EXPECT_EQ(bot.TrackPath.get(), &path);
    EXPECT_TRUE(bot.movingRoutine.running());

    const std::vector<Selection> selections = RunPath(w, bot, 200);
    // The point under the car is skipped with the first one.
    ASSERT_EQ(selections.size(), 5u);
    EXPECT_EQ(selections[0].frame, 1);
    EXPECT_EQ(selections[0].index, 2);
    for (size_t i = 1; i < selections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(selections[i].index, selections[i - 1].index + 1);
        const int gap = selections[i].frame - selections[i - 1].frame;
        EXPECT_GE(gap, 28);
        EXPECT_LE(gap, 30);
    }
    // Each selection aims at once. The path used up, the routine waits on for the car to be
    // over the line, and ends once it is.
    EXPECT_EQ(bot.TargetIndex, 6);
    EXPECT_TRUE(bot.movingRoutine.running());
    bot.carController->SetFinished(true);
    w.Steps(60);
    EXPECT_FALSE(bot.movingRoutine.running());
}

TEST(AIInputRoutineTest, ABotLeftShortOfTheLineAimsAtItsEndAgain) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.21f, 0.09f, 0.25f);
    const Vector3 at = bot.transform().position();
    engine::TrackPath& path = w.Path({at, at + Vector3{0, 0, 40}}, 8.0f);
    bot.SetPath(&path);
    RunPath(w, bot, 200);
    ASSERT_EQ(bot.TargetIndex, static_cast<int>(path.NumPoints()));
    // Knocked back to the start with its line used up: it must not stand there for good.
    RigOf(bot).SetPosition(at);
    RigOf(bot).SetVelocity(Vector3{0.0f});
    bool aimedAtTheEnd = false;
    for (int f = 0; f < 100 && !aimedAtTheEnd; ++f) {
        w.Steps(1);
        aimedAtTheEnd = bot.Flicking && std::abs(bot.TargetPoint.z - (at.z + 40.0f)) < 1e-3f;
    }
    EXPECT_TRUE(aimedAtTheEnd);
}

TEST(AIInputRoutineTest, FirstTargetWaitsForTheCarToLand) {
    BotWorld w;
    w.Ground();
    AIInput& bot = w.Bot({0, 3, 0});
    bot.SetPath(&w.Path({{0, 0, 0}, {0, 0, 40}}, 8.0f));
    int frame = 0;
    bool couldFlickBefore = false;
    while (bot.TargetIndex == 0 && frame < 200) {
        couldFlickBefore = bot.carController->CanFlick();
        w.Steps(1);
        ++frame;
    }
    EXPECT_GT(frame, 10);
    EXPECT_LT(frame, 200);
    EXPECT_FALSE(couldFlickBefore);
    EXPECT_TRUE(bot.Flicking);
}

TEST(AIInputRoutineTest, ErrorAbove999RunsThePathOutWithoutAFlick) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.2f, 0.2f, 0.2f);
    bot.AngleInputError = 1000;
    const Vector3 at = bot.transform().position();
    engine::TrackPath& path = w.Path({at, at + Vector3{0, 0, 40}}, 8.0f);
    bot.SetPath(&path);
    w.Steps(1);
    EXPECT_EQ(bot.TargetIndex, static_cast<int>(path.NumPoints()));
    // It tries again each beat while it is short of the line, and never flicks.
    for (int i = 0; i < 60; ++i) {
        w.Steps(1);
        ASSERT_FALSE(bot.Flicking);
        ASSERT_FALSE(Held(bot));
    }
    EXPECT_FLOAT_EQ(bot.PushForce, 0.0f);
    EXPECT_LT(glm::length(RigOf(bot).velocity()), 0.05f);
}

TEST(AIInputRoutineTest, ResetStartsThePathOverAndLetsTheFlickFinish) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.21f, 0.09f, 5.0f);
    const Vector3 at = bot.transform().position();
    bot.SetPath(&w.Path({at, at + Vector3{0, 0, 40}}, 8.0f));
    w.Steps(1);
    ASSERT_EQ(bot.TargetIndex, 2);
    ASSERT_TRUE(bot.Flicking);
    const engine::RoutineHandle before = bot.movingRoutine;

    bot.ResetInput();
    EXPECT_EQ(bot.TargetIndex, 0);
    EXPECT_TRUE(bot.Flicking);
    EXPECT_FALSE(before.running());
    EXPECT_TRUE(bot.movingRoutine.running());

    // The flick under way is released as before, and the fresh routine takes the first target
    // of the path again with no timed wait: in the frame of the release, since the car can
    // flick then.
    CarController& car = *bot.carController;
    ASSERT_FALSE(car.isAfterPush);
    int released = 0;
    int selected = 0;
    for (int frame = 1; frame <= 100 && !selected; ++frame) {
        w.Steps(1);
        if (!released && car.isAfterPush) released = frame;
        if (bot.TargetIndex != 0) selected = frame;
        if (!released) {
            ASSERT_TRUE(bot.Flicking);
        }
    }
    EXPECT_GE(released, 15);
    EXPECT_LE(released, 17);
    EXPECT_GE(selected, released);
    EXPECT_LE(selected, released + 2);
    EXPECT_EQ(bot.TargetIndex, 2);
    // The release took the car's input, so the new aim begins a frame later.
    EXPECT_FALSE(bot.Flicking);
    w.Steps(1);
    EXPECT_TRUE(bot.Flicking);
}

TEST(AIInputRoutineTest, DestroyedCarEndsItsRoutines) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.21f, 0.09f, 0.25f);
    const Vector3 at = bot.transform().position();
    bot.SetPath(&w.Path({at, at + Vector3{0, 0, 40}}, 8.0f));
    w.Steps(3);
    ASSERT_TRUE(bot.Flicking);
    const engine::RoutineHandle moving = bot.movingRoutine;
    engine::Ref<AIInput> ref = &bot;
    bot.carController->Destroy();
    w.Steps(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(moving.running());
    w.Steps(60);
}

// ---------------------------------------------------------------- paths and rhythm

TEST(AIInputPathTest, WithoutAPathInTheSceneTheBotStaysIdle) {
    BotWorld w;
    AIInput& bot = w.RestingBot(0.2f, 0.2f, 0.2f);
    bot.SetPath(nullptr);
    EXPECT_EQ(bot.TrackPath.get(), nullptr);
    EXPECT_FALSE(bot.movingRoutine.running());
    for (int i = 0; i < 60; ++i) {
        w.Steps(1);
        ASSERT_FALSE(Held(bot));
    }
    EXPECT_EQ(bot.TargetIndex, 0);
    EXPECT_FALSE(bot.Flicking);
}

TEST(AIInputPathTest, NoPathGivenTakesOneOfTheScenesPathsAtRandom) {
    BotWorld w;
    AIInput& bot = w.Bot({0, kRestHeight, 0});
    engine::TrackPath& first = w.Path({{0, 0, 0}, {0, 0, 10}}, 5.0f);
    engine::TrackPath& second = w.Path({{5, 0, 0}, {5, 0, 10}}, 5.0f);
    std::set<engine::TrackPath*> chosen;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        engine::Random::InitState(seed);
        const engine::RoutineHandle before = bot.movingRoutine;
        bot.SetPath(nullptr);
        // One walk at a time.
        EXPECT_FALSE(before.running());
        engine::TrackPath* path = bot.TrackPath.get();
        ASSERT_TRUE(path == &first || path == &second);
        chosen.insert(path);
        EXPECT_TRUE(bot.movingRoutine.running());
    }
    EXPECT_EQ(chosen.size(), 2u);
    // A path given is the path taken.
    bot.SetPath(&second);
    EXPECT_EQ(bot.TrackPath.get(), &second);
}

TEST(AIInputRhythmTest, AimAndHoldAreEachScaledOnceByAFifthAtMost) {
    engine::Random::InitState(11);
    BotWorld w;
    std::vector<AIInput*> bots;
    for (int i = 0; i < 30; ++i) {
        AIInput& bot = w.Bot({3.0f * static_cast<float>(i), kRestHeight, 0});
        bot.FlickingDelay = 2.0f;
        bots.push_back(&bot);
    }
    // Nothing is drawn before the first frame.
    EXPECT_FLOAT_EQ(bots[0]->FlickingTime, 1.0f);
    w.Steps(1);
    std::set<float> times;
    int differentFactors = 0;
    for (AIInput* bot : bots) {
        const float timeFactor = bot->FlickingTime / 1.0f;
        const float delayFactor = bot->FlickingDelay / 2.0f;
        EXPECT_GE(timeFactor, 0.8f - 1e-6f);
        EXPECT_LE(timeFactor, 1.2f + 1e-6f);
        EXPECT_GE(delayFactor, 0.8f - 1e-6f);
        EXPECT_LE(delayFactor, 1.2f + 1e-6f);
        EXPECT_FLOAT_EQ(bot->MoveDelay, 5.0f);
        if (std::abs(timeFactor - delayFactor) > 1e-4f) ++differentFactors;
        times.insert(bot->FlickingTime);
    }
    EXPECT_GT(times.size(), 20u);
    EXPECT_GT(differentFactors, 20);
    // Once in the car's life.
    const float time = bots[0]->FlickingTime;
    const float delay = bots[0]->FlickingDelay;
    w.Steps(10);
    EXPECT_EQ(bots[0]->FlickingTime, time);
    EXPECT_EQ(bots[0]->FlickingDelay, delay);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- authored bot cars

// An assets folder of its own, removed afterwards.
struct ScratchAssets : testsupport::ScratchFolder {
    ScratchAssets() : ScratchFolder("bots") {}
    const std::filesystem::path& root() const { return path(); }
};

TEST(AIInputAuthoredTest, EachCopyOfABotCarTemplateDrivesItsOwnCar) {
    ScratchAssets assets;
    assets.Write("prefabs/car_bot.json", R"({"@id": "car", "name": "car_bot", "layer": "Car",
        "components": [
          {"type": "Rigidbody", "mass": 3},
          {"type": "BoxCollider", "size": [1, 0.5, 2]},
          {"type": "PlayerMovement", "TargetRig": "@car", "pushForce": 2500, "jumpForce": 500,
           "GroundMask": ["Ground"], "detectionDistance": 0.5},
          {"type": "CarController", "visuals": "@body", "movement": "@car"},
          {"type": "AIInput", "carController": "@car", "FlickingTime": 0.6,
           "FlickingDelay": 0.3, "MoveDelay": 0.7, "AngleInputError": 12,
           "ErrorVector": [0.5, 0, 0.25]}],
        "children": [{"@id": "body", "name": "Body", "components": [{"type": "CarVisuals"}]}]})");
    BotWorld w(assets.root());
    auto prefab = w.world->assets().Load<engine::Prefab>("prefabs/car_bot.json");
    ASSERT_NE(prefab, nullptr);
    std::vector<AIInput*> bots;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* car = w.world->Instantiate(*prefab);
        ASSERT_NE(car, nullptr);
        bots.push_back(car->GetComponent<AIInput>());
        ASSERT_NE(bots.back(), nullptr);
    }
    for (AIInput* bot : bots) {
        CarController* controller = bot->GetComponent<CarController>();
        EXPECT_EQ(bot->carController.get(), controller);
        // The controller drives through this input and knows it for a bot's.
        EXPECT_EQ(controller->input.get(), static_cast<ICarInput*>(bot));
        EXPECT_TRUE(bot->BotInput());
        EXPECT_TRUE(bot->InputEnabled());
        EXPECT_FLOAT_EQ(bot->FlickingTime, 0.6f);
        EXPECT_FLOAT_EQ(bot->FlickingDelay, 0.3f);
        EXPECT_FLOAT_EQ(bot->MoveDelay, 0.7f);
        EXPECT_FLOAT_EQ(bot->AngleInputError, 12.0f);
        EXPECT_EQ(bot->ErrorVector, Vector3(0.5f, 0, 0.25f));
        EXPECT_EQ(bot->TrackPath.get(), nullptr);
        EXPECT_EQ(bot->TargetIndex, 0);
    }
    EXPECT_NE(bots[0]->carController.get(), bots[1]->carController.get());
}

}  // namespace

TEST(AIInputTuningTest, APathsOwnPaceAndAimReplaceTheCarsThenTheRhythmVariesThem) {
    engine::Random::InitState(5);
    BotWorld w;
    w.Ground();
    engine::TrackPath& tuned = w.Line({0, kRestHeight, 0}, {0, 0, 20});
    BotTuning* tuning = tuned.gameObject().AddComponent<BotTuning>();
    tuning->FlickingTime = 0.5f;
    tuning->FlickingDelay = 0.25f;
    tuning->MoveDelay = 0.75f;
    tuning->ErrorVector = {0.4f, 0, 0.3f};
    engine::TrackPath& plain = w.Line({6, kRestHeight, 0}, {0, 0, 20});

    AIInput& a = w.Bot({0, kRestHeight, 0});
    AIInput& b = w.Bot({6, kRestHeight, 0});
    b.FlickingTime = 0.9f;
    b.ErrorVector = {1, 0, 1};
    // As the race controller does: the path right after the car is made, before its first frame.
    a.SetPath(&tuned);
    b.SetPath(&plain);
    EXPECT_EQ(a.FlickingTime, 0.5f);
    EXPECT_EQ(a.FlickingDelay, 0.25f);
    EXPECT_EQ(a.MoveDelay, 0.75f);
    EXPECT_EQ(a.ErrorVector, Vector3(0.4f, 0, 0.3f));
    EXPECT_EQ(b.FlickingTime, 0.9f) << "a path without tuning leaves the car's own";
    EXPECT_EQ(b.ErrorVector, Vector3(1, 0, 1));

    w.Steps(1);
    EXPECT_GE(a.FlickingTime, 0.5f * 0.8f - 1e-6f);
    EXPECT_LE(a.FlickingTime, 0.5f * 1.2f + 1e-6f);
    EXPECT_GE(a.FlickingDelay, 0.25f * 0.8f - 1e-6f);
    EXPECT_LE(a.FlickingDelay, 0.25f * 1.2f + 1e-6f);
    EXPECT_EQ(a.MoveDelay, 0.75f);
}
