// The race effects over the real settings and prefabs: each moment spawns its effect, the
// player's crash shakes the camera, and none of it draws from the game's random numbers.

#include "game/effects/game_effects.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../car/car_fixture.hpp"
#include "engine/core/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/rig/follow_camera.hpp"
#include "engine/rig/register_rig_types.hpp"
#include "game/effects/register_effects_types.hpp"
#include "game/foundation/game_actions.hpp"

namespace {

using engine::Vector3;

// Builds a camera rig and the effects object in a car world that loads the real assets. Tests then
// raise game events or flick a car, and look up by name what appeared.
class GameEffectsTest : public ::testing::Test {
protected:
    GameEffectsTest() : w(SPRINGSHOT_ASSETS) {
        engine::RegisterRenderTypes(w.registry);
        engine::RegisterRigTypes(w.registry);
        RegisterEffectsTypes(w.registry);
        engine::GameObject* cam = w.world->CreateGameObject("Main Camera");
        cam->SetActive(false);
        cam->AddComponent<engine::Camera>();
        rig = cam->AddComponent<engine::FollowCamera>();
        cam->SetActive(true);
        engine::GameObject* fx = w.world->CreateGameObject("Effects");
        // Inactive until the settings are loaded and assigned, so the component never becomes
        // active without them.
        fx->SetActive(false);
        effects = fx->AddComponent<GameEffects>();
        effects->settings = w.world->assets().Load<GameEffectsSettings>(GameEffectsSettings::kPath);
        fx->SetActive(true);
    }

    // Owns the world in which the two pointers below live.
    cartest::CarWorld w;
    engine::FollowCamera* rig = nullptr;
    GameEffects* effects = nullptr;
};

// One moment of a race: how to bring it about for a given car, and the name under which the
// resulting effect is looked up.
struct MomentCase {
    const char* name;
    std::function<void(CarController&)> raise;
    const char* effect;  // the spawned root's name; empty for none
    bool bot = false;
};

class GameEffectsMomentTest : public GameEffectsTest,
                              public ::testing::WithParamInterface<MomentCase> {};

TEST_P(GameEffectsMomentTest, TheMomentSpawnsItsEffectWhichThenGoes) {
    const MomentCase& c = GetParam();
    CarController& car = w.RestingCar(c.bot);
    c.raise(car);
    engine::GameObject* spawned = w.world->Find(c.effect);
    // A bot's finish is the one case that must spawn nothing, so it ends here, before the checks
    // on a spawned object.
    if (std::string(c.effect) == "Confetti" && c.bot) {
        EXPECT_EQ(spawned, nullptr) << "a bot's finish throws no confetti";
        return;
    }
    ASSERT_NE(spawned, nullptr) << c.name;
    EXPECT_LT(glm::distance(spawned->transform().position(), car.transform().position()), 1.0f);
    EXPECT_TRUE(!spawned->GetComponentsInChildren<engine::ParticleSystem>().empty() ||
                !spawned->GetComponentsInChildren<engine::TrailRenderer>().empty());
    // Lives its authored time, then cleans up after itself.
    w.Steps(static_cast<int>(3.5f / w.dt()));
    EXPECT_EQ(w.world->Find(c.effect), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, GameEffectsMomentTest,
    ::testing::Values(
        MomentCase{"crash", [](CarController& c) { GameActions::OnCarDestroyed.Raise(c); },
                   "Crash Burst"},
        MomentCase{"bot crash", [](CarController& c) { GameActions::OnCarDestroyed.Raise(c); },
                   "Crash Burst", true},
        MomentCase{"landing", [](CarController& c) { GameActions::OnCarLanded.Raise(c); },
                   "Landing Dust"},
        MomentCase{"finish", [](CarController& c) { GameActions::OnFinishEnter.Raise(c); },
                   "Confetti"},
        MomentCase{"bot finish", [](CarController& c) { GameActions::OnFinishEnter.Raise(c); },
                   "Confetti", true},
        MomentCase{"strong flick",
                   [](CarController& c) {
                       // The streak comes from the car's own flick rather than from an event
                       // raised by hand, so the case goes through the input calls in their usual
                       // order.
                       c.OnInputStart();
                       c.OnFlick({0, 0, 0.95f});
                   },
                   "Speed Streak"}),
    [](const auto& info) {
        // Test names may not contain spaces, so "bot crash" becomes "bot_crash".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// A strength of 0.4 leaves nothing, while {0.2, 0, 0.9}, of length about 0.92, does. The streak is
// a child of the car, which is what makes it ride along.
TEST_F(GameEffectsTest, OnlyAStrongFlickLeavesAStreakAndItRidesWithTheCar) {
    CarController& car = w.RestingCar();
    car.OnInputStart();
    car.OnFlick({0, 0, 0.4f});
    EXPECT_EQ(w.world->Find("Speed Streak"), nullptr);
    // Lets the first flick play out before the second begins.
    w.Steps(120);
    car.OnInputStart();
    car.OnFlick({0.2f, 0, 0.9f});
    engine::GameObject* streak = w.world->Find("Speed Streak");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->transform().parent(), &car.transform());
    EXPECT_EQ(streak->GetComponentsInChildren<engine::TrailRenderer>().size(), 3u);
}

TEST_F(GameEffectsTest, ThePlayersCrashShakesTheCameraAndABotsDoesNot) {
    // The bot goes first, while the camera has not yet been shaken, so its check can demand no
    // movement at all. Its car stays in the world, which is why the player's is placed five units
    // away.
    for (const bool bot : {true, false}) {
        SCOPED_TRACE(bot ? "bot" : "player");
        CarController& car = w.Car({bot ? 5.0f : 0.0f, 0.3f, 0}, bot);
        w.Steps(2);
        const Vector3 still = rig->transform().position();
        GameActions::OnCarDestroyed.Raise(car);
        float moved = 0.0f;
        for (int i = 0; i < 10; ++i) {
            w.world->Frame();
            // The shake swings back and forth, so the largest offset over ten frames is kept; the
            // last frame alone might happen to fall near zero.
            moved = std::max(moved, glm::distance(rig->transform().position(), still));
        }
        if (bot) {
            EXPECT_EQ(moved, 0.0f);
        } else {
            EXPECT_GT(moved, 0.05f);
            // The bound comes from default-constructed settings while the effects run on the
            // loaded ones, so raising the shake in the asset alone can break this check.
            EXPECT_LE(moved, GameEffectsSettings().crashShake * 1.5f + 1e-3f);
            // Dies away and leaves the camera where it was.
            w.Steps(static_cast<int>(1.0f / w.dt()));
            w.world->Frame();
            EXPECT_LT(glm::distance(rig->transform().position(), still), 1e-4f);
        }
    }
}

// A seeded run must play the same with the effects as without: they may not draw from the
// random source the bots aim with.
TEST_F(GameEffectsTest, EffectsDrawNothingFromTheSharedRandomSource) {
    CarController& car = w.RestingCar();
    // Seeded after the car exists, so nothing drawn while building it counts.
    engine::Random::InitState(42);
    GameActions::OnCarDestroyed.Raise(car);
    GameActions::OnCarLanded.Raise(car);
    GameActions::OnFinishEnter.Raise(car);
    car.OnInputStart();
    car.OnFlick({0, 0, 1.0f});
    for (int i = 0; i < 30; ++i)
        w.world->Frame();
    // The first value after the effects must equal the first value of a newly seeded run. A single
    // draw in between would have moved the sequence on and given a different number.
    const float after = engine::Random::value();
    engine::Random::InitState(42);
    EXPECT_EQ(after, engine::Random::value());
    // The effects did fly, so the check above saw them emit.
    engine::GameObject* confetti = w.world->Find("Confetti");
    // Without this and the particle count, the test would also pass if no effect had played at
    // all.
    ASSERT_NE(confetti, nullptr);
    int particles = 0;
    for (auto* ps : confetti->GetComponentsInChildren<engine::ParticleSystem>())
        particles += ps->particleCount();
    EXPECT_GT(particles, 50);
}

}  // namespace
