// The world's clocks: capped and scaled game time, real time, fixed steps from the accumulator,
// frame count and time since the level loaded.

#include "engine/core/core_test_support.hpp"
#include "engine/core/system.hpp"

namespace coretest {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::FloatNear;

// Counts fixed steps and notes what the clocks read inside them.
class StepCounter : public engine::System {
public:
    // Counted apart from `deltas` so that a case expecting no steps can be checked against a plain
    // 0.
    int steps = 0;
    std::vector<float> deltas;
    void FixedStep(engine::World& world, float dt) override {
        ++steps;
        deltas.push_back(dt);
        EXPECT_TRUE(world.time().inFixedStep);
        EXPECT_EQ(world.time().delta(), world.time().fixedDeltaTime);
    }
};

// Bare alias for the shared fixture, so that the parameterised fixtures below can add their own
// parameter interface to it.
class ClockTest : public CoreTest {};

// One frame length with the scale in force and the two deltas it should give. The cap of 1/3 s is
// applied before the scale: a real 0.5 s at scale 2 becomes 1/3 s unscaled and 2/3 s of game time,
// so a scaled delta may exceed the cap.
struct DeltaCase {
    double real;
    float timeScale;
    float delta;     // expected deltaTime
    float unscaled;  // expected unscaledDeltaTime
};

class DeltaTest : public ClockTest, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(DeltaTest, GameDeltaIsTheCappedRealDeltaTimesTheScale) {
    const DeltaCase& c = GetParam();
    world().time().timeScale = c.timeScale;
    // Two equal frames tell the per-frame deltas, which must stay the same, from the running
    // totals, which must double.
    world().Step(c.real);
    world().Step(c.real);
    const engine::Time& t = world().time();
    EXPECT_THAT(t.deltaTime, FloatNear(c.delta, 1e-6f));
    EXPECT_THAT(t.unscaledDeltaTime, FloatNear(c.unscaled, 1e-6f));
    EXPECT_THAT(t.time, DoubleNear(2.0 * c.delta, 1e-6));
    EXPECT_THAT(t.unscaledTime, DoubleNear(2.0 * c.unscaled, 1e-6));
    // Real time skips the cap but still refuses to run backwards. Two steps of 1.0 s read 2.0
    // here, while `unscaledTime` reads only 2/3; two steps of -0.5 s leave it at 0.
    EXPECT_THAT(t.realtimeSinceStartup, DoubleNear(2.0 * std::max(0.0, c.real), 1e-9));
    // Frames are counted even when no game time passes, as with scale 0 or a negative real delta.
    EXPECT_EQ(t.frameCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Deltas, DeltaTest,
                         ::testing::Values(DeltaCase{1.0 / 60.0, 1.0f, 1.0f / 60.0f, 1.0f / 60.0f},
                                           DeltaCase{1.0, 1.0f, 1.0f / 3.0f, 1.0f / 3.0f},
                                           DeltaCase{1.0, 0.5f, 1.0f / 6.0f, 1.0f / 3.0f},
                                           DeltaCase{0.5, 2.0f, 2.0f / 3.0f, 1.0f / 3.0f},
                                           DeltaCase{0.1, 2.0f, 0.2f, 0.1f},
                                           DeltaCase{0.1, 0.0f, 0.0f, 0.1f},
                                           DeltaCase{-0.5, 1.0f, 0.0f, 0.0f}));  // clock went back

// The expected step count is the whole number of fixed deltas that fit in the capped, scaled time
// of all the frames together. Two frames of 1/60 s give 0.0333 s, which holds one step of 0.02 and
// leaves about 0.0133 waiting.
struct FixedCase {
    double frame;
    int frames;
    float timeScale;
    float fixedDelta;
    int steps;
};

class FixedStepTest : public ClockTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, StepsOfExactlyTheFixedDeltaComeFromTheAccumulator) {
    const FixedCase& c = GetParam();
    engine::Project project;
    project.fixedDeltaTime = c.fixedDelta;
    // The project is handed over by value, so the fixed delta has to be set before this call. The
    // call also replaces the world, so the time scale and the system must be set on the new one
    // afterwards.
    MakeWorld(project);
    world().time().timeScale = c.timeScale;
    auto* counter = world().AddSystem(std::make_unique<StepCounter>());
    for (int i = 0; i < c.frames; ++i)
        world().Step(c.frame);
    EXPECT_EQ(counter->steps, c.steps);
    // Exact equality is intended: a step gets the configured value itself, never a remainder or a
    // scaled delta.
    for (float dt : counter->deltas)
        EXPECT_EQ(dt, c.fixedDelta);
    EXPECT_THAT(world().time().fixedTime, DoubleNear(c.steps * double(c.fixedDelta), 1e-6));
    // Steps only spend time already accumulated, so fixed time trails game time; the small slack
    // is for rounding.
    EXPECT_LE(world().time().fixedTime, world().time().time + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Steps, FixedStepTest,
                         ::testing::Values(FixedCase{1.0 / 60.0, 1, 1.0f, 0.02f, 0},
                                           FixedCase{1.0 / 60.0, 2, 1.0f, 0.02f, 1},
                                           FixedCase{1.0 / 60.0, 60, 1.0f, 0.02f, 50},
                                           FixedCase{1.0 / 60.0, 600, 1.0f, 0.02f, 500},
                                           FixedCase{1.0 / 60.0, 60, 0.5f, 0.02f, 25},
                                           FixedCase{1.0 / 60.0, 60, 0.0f, 0.02f, 0},
                                           FixedCase{1.0 / 60.0, 60, 1.0f, 0.01f, 100},
                                           FixedCase{1.0, 1, 1.0f, 0.02f, 16},  // capped at 1/3 s
                                           FixedCase{1.0, 3, 1.0f, 0.02f, 50},  // the rest carries
                                           FixedCase{0.05, 4, 1.0f, 0.02f, 10}));

TEST_F(ClockTest, FixedUpdateSeesTheFixedStepAndUpdateTheFrameDelta) {
    Probe& a = AddProbe("A");
    std::vector<float> fixedDeltas, frameDeltas;
    // The probe has no label, so its object's name "A" forms the script key. The same `delta()`
    // call is read in both hooks and must follow the phase it is called from.
    journal().script["A.FixedUpdate"] = [&](Probe& p) {
        fixedDeltas.push_back(p.world().time().delta());
    };
    journal().script["A.Update"] = [&](Probe& p) {
        frameDeltas.push_back(p.world().time().delta());
    };
    world().Step(0.05);
    world().Step(0.05);
    // The first frame's two steps come before Start; the second frame's three after it.
    EXPECT_THAT(fixedDeltas, ElementsAre(0.02f, 0.02f, 0.02f));
    EXPECT_THAT(frameDeltas, ElementsAre(0.05f, 0.05f));
    (void)a;
}

TEST_F(ClockTest, TimeSinceLevelLoadRestartsOnSingleLoadsOnly) {
    Write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    world().time().timeScale = 0.5f;
    // Sixty frames of 1/60 s at half scale make 0.5 s, so the level clock follows game time, not
    // real time.
    Frames(60);
    EXPECT_THAT(world().time().timeSinceLevelLoad, DoubleNear(0.5, 1e-9));
    ASSERT_TRUE(world().LoadScene("scenes/a.json").ok());
    // Outside a frame, a single load takes effect at once, with no further step needed.
    EXPECT_EQ(world().time().timeSinceLevelLoad, 0.0);
    Frames(30);
    EXPECT_THAT(world().time().timeSinceLevelLoad, DoubleNear(0.25, 1e-9));
    // An additive load leaves the level clock running: 0.25 s before it and 0.25 s after add up to
    // 0.5.
    ASSERT_TRUE(world().LoadScene("scenes/a.json", engine::LoadSceneMode::Additive).ok());
    Frames(30);
    EXPECT_THAT(world().time().timeSinceLevelLoad, DoubleNear(0.5, 1e-9));
    // Total time and the frame count run on through both loads: 120 frames at half scale are 1.0
    // s.
    EXPECT_THAT(world().time().time, DoubleNear(1.0, 1e-9));
    EXPECT_EQ(world().time().frameCount, 120);
}

TEST_F(ClockTest, SingleLoadDuringAFrameRestartsTheClockAtThatFramesEnd) {
    Write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    AddProbe("Loader");
    // Ten frames first put the level clock at about 0.167 s, so the zero below can only come from
    // the restart.
    Frames(10);
    journal().Once("Loader.Update",
                   [this](Probe&) { ASSERT_TRUE(world().LoadScene("scenes/a.json").ok()); });
    Frames(1);
    // Exactly zero, not 1/60: the frame that asked for the load adds nothing to the new level's
    // time.
    EXPECT_EQ(world().time().timeSinceLevelLoad, 0.0);
    EXPECT_EQ(world().time().frameCount, 11);
}

}  // namespace
}  // namespace coretest
