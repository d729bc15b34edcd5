// SimpleTween: the values raised frame by frame, forward and back, its delay, its ends, and runs
// cut short by their host.

#include "game/foundation/simple_tween.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace {

using F = Easings::Functions;
constexpr double kFrame = 1.0 / 60.0;

// Adds nothing of its own: the tweens only need a behaviour to run on.
class Host : public engine::Behaviour {};

// Keeps the raised values in order. Listeners are registered by address, so a recorder has to live
// as long as a tween may still call it.
struct Recorder {
    std::vector<float> values;
    int completed = 0;
    void OnValue(float v) { values.push_back(v); }
    void OnCompleted() { ++completed; }
};

class SimpleTweenTest : public ::testing::Test {
protected:
    SimpleTweenTest() {
        engine::RegisterCoreTypes(registry);
        world =
            std::make_unique<engine::World>(registry, engine::Project{}, engine::WorldOptions{});
        host = world->CreateGameObject("Host")->AddComponent<Host>();
    }
    // The object and method pair given here is also what Unregister takes to remove a listener.
    void Listen(SimpleTween& tween, Recorder& r) {
        tween.update.Register(&r, &Recorder::OnValue);
        tween.completed.Register(&r, &Recorder::OnCompleted);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }

    // Comes before world so that it outlives it on teardown.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    Host* host = nullptr;
    Recorder rec;
};

TEST_F(SimpleTweenTest, ZeroTimeRunsWholeBeforeStartReturns) {
    // time keeps its default, which gives the zero-length run. Only the two ends are raised, with
    // nothing between them.
    SimpleTween tween;
    tween.from = 2.0f;
    tween.to = 5.0f;
    Listen(tween, rec);
    tween.Start(*host);
    EXPECT_EQ(rec.values, (std::vector<float>{2.0f, 5.0f}));
    EXPECT_EQ(rec.completed, 1);
    EXPECT_FALSE(tween.isBusy);
}

TEST_F(SimpleTweenTest, WithoutDelayTheFirstTwoValuesAreTheStartForEveryCurve) {
    for (int f = 0; f <= 30; ++f) {
        // A new tween and recorder for each curve, so the counts start from nothing.
        SimpleTween tween;
        tween.from = 3.3f;
        tween.to = -7.1f;
        tween.time = 1.0f;
        tween.easeFunction = static_cast<F>(f);
        Recorder r;
        Listen(tween, r);
        tween.Start(*host);
        ASSERT_EQ(r.values.size(), 2u) << f;
        // Exact equality holds because the curves return exactly 0 at time 0.
        EXPECT_EQ(r.values[0], 3.3f) << f;
        EXPECT_EQ(r.values[1], 3.3f) << f;
        EXPECT_TRUE(tween.isBusy);
        // The run is only at its start, while tween and r end with this pass. Without the stop,
        // later frames could call into objects that no longer exist.
        host->StopAllRoutines();
    }
}

TEST_F(SimpleTweenTest, ForwardRunFollowsTheCurveOverGameTime) {
    SimpleTween tween;
    tween.from = 0.0f;
    tween.to = 10.0f;
    tween.time = 1.0f;
    tween.easeFunction = F::QuadraticEaseIn;
    Listen(tween, rec);
    tween.Start(*host);
    Frames(30);  // t = 0.5: 10 * 0.25
    // At this point the value rises by about 10 per second, or 0.17 per frame, so the tolerance
    // would catch a run that is one frame off.
    EXPECT_NEAR(rec.values.back(), 2.5f, 1e-3f);
    EXPECT_TRUE(tween.isBusy);
    // 70 frames in all for a run of about 60. The spare ones also show that completed is raised
    // only once.
    Frames(40);
    EXPECT_EQ(rec.values.back(), 10.0f);
    EXPECT_EQ(rec.completed, 1);
    EXPECT_FALSE(tween.isBusy);
    // One value from Start, one per frame while the summed float deltas are below the time
    // (the first in Start's frame), and the end.
    size_t frames = 0;
    // Repeats the addition in float because sixty steps of a rounded 1/60 need not reach exactly
    // 1. A fixed count of 60 could be one off.
    for (float t = 0.0f; t < 1.0f; t += static_cast<float>(kFrame))
        ++frames;
    EXPECT_EQ(rec.values.size(), 1u + frames + 1u);
}

TEST_F(SimpleTweenTest, BackEaseOutPassesTheEndBeforeSettlingOnIt) {
    SimpleTween tween;
    tween.to = 10.0f;
    tween.time = 0.5f;
    tween.easeFunction = F::BackEaseOut;
    Listen(tween, rec);
    tween.Start(*host);
    Frames(40);
    float peak = 0.0f;
    for (float v : rec.values)
        peak = std::max(peak, v);
    // The curve is at 1.375 halfway, which is 13.75 here, so 10.5 is passed clearly.
    EXPECT_GT(peak, 10.5f);
    EXPECT_EQ(rec.values.back(), 10.0f);
    EXPECT_EQ(rec.completed, 1);
}

TEST_F(SimpleTweenTest, DelayHoldsTheForwardRunOnly) {
    SimpleTween tween;
    tween.from = 1.0f;
    tween.to = 0.0f;
    tween.time = 1.0f;
    tween.delay = 2.0f;
    Listen(tween, rec);
    tween.Start(*host);
    // 110 frames are about 1.8 seconds, still within the delay of 2. The 30 frames after the loop
    // bring it to about 2.3, when the run is under way.
    Frames(110);
    for (float v : rec.values)
        EXPECT_EQ(v, 1.0f);
    Frames(30);
    EXPECT_LT(rec.values.back(), 1.0f);

    // The reverse run ignores the delay and changes from its first frame.
    SimpleTween back;
    back.from = 0.0f;
    back.to = 4.0f;
    back.time = 1.0f;
    back.delay = 2.0f;
    back.easeFunction = F::QuadraticEaseIn;
    Recorder r;
    Listen(back, r);
    // The mirroring is in the value, not in the time: running the curve's time backwards would
    // give 4 * 0.5^2 = 1 halfway, where 3 is expected.
    back.StartReverse(*host);
    EXPECT_EQ(r.values, (std::vector<float>{4.0f, 4.0f}));
    Frames(30);
    // Mirrors the value: 4 * (1 - 0.5^2).
    EXPECT_NEAR(r.values.back(), 3.0f, 2e-3f);
    Frames(40);
    EXPECT_EQ(r.values.back(), 0.0f);
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(back.isBusy);
}

TEST_F(SimpleTweenTest, ARunEndedByItsHostNeverCompletes) {
    SimpleTween tween;
    tween.to = 1.0f;
    tween.time = 1.0f;
    Listen(tween, rec);
    tween.Start(*host);
    Frames(10);
    // Takes away the object the run lives on after 10 of its 60 or so frames.
    world->Destroy(host->gameObject());
    Frames(100);
    EXPECT_EQ(rec.completed, 0);
    EXPECT_LT(rec.values.back(), 1.0f);
    // isBusy is cleared by a run that reaches its end, so here it stays set. It does not tell a
    // live run from one that was cut off.
    EXPECT_TRUE(tween.isBusy);
}

TEST_F(SimpleTweenTest, RunsOverlapAndListenersCanLeave) {
    SimpleTween tween;
    tween.to = 1.0f;
    tween.time = 0.5f;
    Listen(tween, rec);
    tween.Start(*host);
    tween.Start(*host);  // alongside, not instead
    const size_t before = rec.values.size();
    Frames(1);
    // Both runs raise a value in the same frame, through the same listener.
    EXPECT_EQ(rec.values.size(), before + 2);

    Recorder other;
    tween.update.Register(&other, &Recorder::OnValue);
    // Removed before another frame runs, so other must stay empty to the end.
    tween.update.Unregister(&other, &Recorder::OnValue);
    // Takes rec off the value event only. The runs themselves go on, and each still raises
    // completed, which makes two.
    tween.ClearUpdateCallbacks();
    const size_t kept = rec.values.size();
    Frames(60);
    EXPECT_EQ(rec.values.size(), kept);
    EXPECT_TRUE(other.values.empty());
    EXPECT_EQ(rec.completed, 2) << "completed listeners stay";
    EXPECT_FALSE(tween.isBusy);
}

}  // namespace
