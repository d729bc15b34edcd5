// Single tweens: values over time, eases, loops, controls, clocks and destroyed targets.

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/tween/tween_test_support.hpp"

namespace tweentest {
namespace {

namespace tween = engine::tween;
using engine::Vector3;

using TweenTest = TweenWorld;

TEST_F(TweenTest, MoveFollowsTheDefaultQuadraticEaseOutAndEndsExactly) {
    engine::Transform& t = NewObject("Box", Vector3(1.0f, 0.3f, 0.0f));
    int completed = 0;
    tween::MoveY(t, 3.7f, 1.0f).OnComplete([&] { ++completed; });

    Frames(15);  // 0.25 s: 1 - 0.75^2 = 0.4375 of the way
    EXPECT_NEAR(t.position().y, 0.3f + 3.4f * 0.4375f, 1e-5f);
    Frames(15);  // 0.5 s: 0.75 of the way
    EXPECT_NEAR(t.position().y, 0.3f + 3.4f * 0.75f, 1e-5f);
    EXPECT_EQ(t.position().x, 1.0f) << "the other axes stay";
    Frames(30);
    EXPECT_EQ(t.position().y, 3.7f) << "the end value is set exactly";
    EXPECT_EQ(completed, 1);
    Frames(10);
    EXPECT_EQ(completed, 1);
    // The tween has to leave the system's count as well as stop moving, otherwise finished tweens
    // would pile up.
    EXPECT_EQ(system->activeCount(), 0u) << "auto-killed once complete";
}

TEST_F(TweenTest, TheDefaultEaseCanBeConfigured) {
    // Set before the tween is made. A linear quarter of 2 units is 0.5, where the quadratic
    // ease-out would already give 0.875, so the check tells the two apart.
    system->defaultEase = tween::Ease::Linear;
    engine::Transform& t = NewObject("Box");
    tween::MoveX(t, 2.0f, 1.0f);
    Frames(15);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, BackEaseOutOvershootsBeforeSettling) {
    engine::Transform& t = NewObject("Box");
    t.SetLocalScale(Vector3(0.0f));
    tween::Scale(t, 1.0f, 0.5f).SetEase(tween::Ease::OutBack);
    float peak = 0.0f;
    // Scale is sampled after each of the 30 frames of the 0.5 s tween, so progress moves in steps
    // of 1/30 and frame 18 lands on 0.6, where the peak lies.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, t.localScale().x);
    }
    // Penner's back ease-out with s = 1.70158 peaks near 1.0999 at t = 0.6.
    EXPECT_NEAR(peak, 1.0998f, 2e-3f);
    EXPECT_EQ(t.localScale(), Vector3(1.0f));
}

TEST_F(TweenTest, RotateTakesTheShortestWayRoundEachAngle) {
    engine::Transform& t = NewObject("Hammer");
    t.SetEulerAngles(Vector3(0.0f, 0.0f, 350.0f));
    // From 350 to 30 the short way is +40 degrees through 360. Plain interpolation of the numbers
    // would turn 320 degrees backwards.
    tween::Rotate(t, Vector3(0.0f, 0.0f, 30.0f), 1.0f).SetEase(tween::Ease::Linear);
    Frames(15);  // a quarter of the 40 degrees: 360 = 0
    const float z = t.eulerAngles().z;
    // At the crossing the angle may read as just above 0 or just below 360. Taking the smaller of
    // z and 360 - z accepts both.
    EXPECT_NEAR(std::min(z, 360.0f - z), 0.0f, 1e-3f) << z;
    Frames(15);
    EXPECT_NEAR(t.eulerAngles().z, 10.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(t.eulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(TweenTest, RotateToZeroXAlsoTurnsAboutX) {
    engine::Transform& t = NewObject("Hammer");
    t.SetEulerAngles(Vector3(20.0f, 0.0f, 0.0f));
    // The zero in x is a real end value and not "leave this axis alone": x goes from 20 to 0 while
    // z goes from 0 to 60, so the halfway point is 10 and 30.
    tween::Rotate(t, Vector3(0.0f, 0.0f, 60.0f), 1.0f).SetEase(tween::Ease::Linear);
    Frames(30);
    EXPECT_NEAR(t.eulerAngles().x, 10.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().z, 30.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(t.eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().z, 60.0f, 1e-3f);
}

TEST_F(TweenTest, FadesActOnAlphaAndColourTargets) {
    engine::GameObject* o = world->CreateGameObject("Panel");
    auto* group = o->AddComponent<Group>();
    auto* swatch = o->AddComponent<Swatch>();
    swatch->color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
    // The casts name the interface each Fade call works through. Group offers only an alpha, while
    // Swatch offers a whole colour of which the fade may change just the a component.
    tween::Fade(static_cast<engine::IAlphaTarget&>(*group), 0.0f, 0.4f)
        .SetEase(tween::Ease::Linear);
    tween::Fade(static_cast<engine::IColorTarget&>(*swatch), 0.5f, 0.4f)
        .SetEase(tween::Ease::Linear);
    Frames(12);  // 0.2 s
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(swatch->color.a, 0.75f, 1e-5f);
    EXPECT_EQ(swatch->color.r, 0.2f) << "a fade leaves the colour";
    Frames(12);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(swatch->color.a, 0.5f);

    // This starts from the colour the fade left behind, with alpha 0.5. Halfway, r is (0.2 + 1) /
    // 2 = 0.6, g is 0.4 / 2 = 0.2 and alpha is (0.5 + 1) / 2 = 0.75.
    tween::ToColor(*swatch, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f)
        .SetEase(tween::Ease::Linear);
    Frames(30);
    EXPECT_NEAR(swatch->color.r, 0.6f, 1e-5f);
    EXPECT_NEAR(swatch->color.g, 0.2f, 1e-5f);
    EXPECT_NEAR(swatch->color.a, 0.75f, 1e-5f);
}

TEST_F(TweenTest, DelayRelativeAndFrom) {
    engine::Transform& t = NewObject("Box", Vector3(0.0f, 5.0f, 0.0f));
    tween::Move(t, Vector3(0.0f, -2.0f, 0.0f), 1.0f)
        .SetRelative()
        .SetDelay(0.5f)
        .SetEase(tween::Ease::Linear);
    // The delay of 0.5 s is 30 frames, so this stops one frame short of the start.
    Frames(29);
    EXPECT_EQ(t.position().y, 5.0f) << "nothing moves during the delay";
    t.SetPosition(Vector3(0.0f, 6.0f, 0.0f));  // moved before the tween begins: it starts here
    // 60 frames in all: 0.5 s of delay and half of the 1 s move. A start of 6 less half of 2 gives
    // 5; a start captured when the tween was made would give 4.
    Frames(31);                                // 0.5 s into the move
    EXPECT_NEAR(t.position().y, 5.0f, 1e-5f);
    Frames(30);
    EXPECT_EQ(t.position().y, 4.0f);

    engine::Transform& s = NewObject("Pop");
    // A new object has scale 1, equal to the end value, so without From nothing would be seen to
    // change. Starting at 0, a quarter of the way is 0.25.
    tween::Scale(s, 1.0f, 1.0f).From(Vector3(0.0f)).SetEase(tween::Ease::Linear);
    Frames(15);
    EXPECT_NEAR(s.localScale().x, 0.25f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartAndReportEachCycle) {
    std::vector<float> seen;
    int steps = 0, completed = 0;
    float value = 0.0f;
    tween::Float(*world, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
        .SetEase(tween::Ease::Linear)
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completed; });
    Frames(90);  // 1.5 s: halfway through the second cycle
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_EQ(steps, 1);
    // 240 frames are 4 s, past the 3 s of the three loops. The value rests at the end of the last
    // cycle rather than wrapping to 0, and that last cycle counts as a step as well as completing
    // the tween.
    Frames(150);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, PausedTimeDoesNotCountAndRestartGoesBack) {
    engine::Transform& t = NewObject("Box");
    auto tw = tween::MoveX(t, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
    Frames(30);
    tw.Pause();
    // A full second passes while paused. Had it counted, the 1 s tween would be over; instead the
    // next 15 frames carry it from 0.5 to 0.75.
    Frames(60);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-5f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Frames(15);
    EXPECT_NEAR(t.position().x, 0.75f, 1e-5f);

    tw.Restart();
    // No frame is stepped between Restart and this check, so the start value has to be written by
    // the call itself. Play then goes on without a separate Play call: 6 frames later x is 0.1.
    EXPECT_EQ(t.position().x, 0.0f) << "restart shows the start at once";
    Frames(6);
    EXPECT_NEAR(t.position().x, 0.1f, 1e-5f);
}

TEST_F(TweenTest, KillStopsWithoutCompleting) {
    engine::Transform& t = NewObject("Box");
    int completed = 0, killed = 0;
    auto tw =
        tween::MoveX(t, 1.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Frames(20);
    // The position at the moment of the kill is kept for comparison, since a kill neither rewinds
    // the target nor moves it to the end.
    const float x = t.position().x;
    tw.Kill();
    Frames(60);
    EXPECT_EQ(t.position().x, x);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(tw.IsActive());
    tw.Restart();  // a killed tween stays dead
    Frames(5);
    EXPECT_EQ(t.position().x, x);

    auto done = tween::MoveZ(t, 4.0f, 1.0f).OnComplete([&] { ++completed; });
    // No frame is stepped here either: Kill(true) writes the end value and runs OnComplete within
    // the call. The counter was still 0 from the tween killed above, so it becomes 1.
    done.Kill(true);
    EXPECT_EQ(t.position().z, 4.0f) << "kill with complete jumps to the end";
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenCanRestart) {
    engine::Transform& t = NewObject("Box");
    int completed = 0;
    auto tw = tween::MoveX(t, 1.0f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completed; });
    // 40 frames are about 0.67 s, past the 0.5 s duration. With auto-kill off the tween is then
    // both complete and active, which is what lets Restart run it to a second completion.
    Frames(40);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw.IsActive());
    tw.Restart();
    Frames(40);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(t.position().x, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenSilently) {
    engine::Transform& t = NewObject("Doomed");
    int calls = 0;
    // All three callbacks share one counter, so a late OnKill would be caught just like a late
    // update or completion.
    auto tw = tween::MoveX(t, 5.0f, 1.0f)
                  .OnUpdate([&] { ++calls; })
                  .OnComplete([&] { ++calls; })
                  .OnKill([&] { ++calls; });
    Frames(10);
    world->Destroy(t.gameObject());
    Frames(1);  // still there while this frame animates; gone at its end
    // The count is taken after the frame in which the target goes, because callbacks may still run
    // during it. From here on it must not change.
    const int before = calls;
    Frames(120);
    EXPECT_EQ(calls, before) << "no callback after the target is gone";
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(system->activeCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTimeTweensOnly) {
    engine::Transform& game = NewObject("Game");
    engine::Transform& real = NewObject("Real");
    tween::MoveX(game, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
    tween::MoveX(real, 1.0f, 1.0f).SetEase(tween::Ease::Linear).SetUpdate(tween::Clock::Real);
    Frames(15);
    world->time().timeScale = 0.0f;
    // Half a second passes on the real clock only: real goes from 0.25 to 0.75 while game stays at
    // 0.25. The last 15 frames then bring them to 1 and 0.5.
    Frames(30);
    EXPECT_NEAR(game.position().x, 0.25f, 1e-5f);
    EXPECT_NEAR(real.position().x, 0.75f, 1e-5f);
    world->time().timeScale = 1.0f;
    Frames(15);
    EXPECT_NEAR(game.position().x, 0.5f, 1e-5f);
    EXPECT_EQ(real.position().x, 1.0f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesOnTheNext) {
    engine::Transform& t = NewObject("Box");
    Frames(3);
    // As if made by an Update: the clocks of this frame have already advanced.
    world->Step(kFrame);
    tween::Tween made;
    // Made between two steps, the tween must count from this time on. If it also took in the frame
    // already stepped, Elapsed would be ahead by one kFrame, far outside the tolerance of 1e-12.
    const double before = world->time().time;
    made = tween::MoveX(t, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
    Frames(30);
    EXPECT_NEAR(made.Elapsed(), world->time().time - before, 1e-12);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, HandlesOutlivingTheirWorldAnswerAsKilled) {
    engine::Transform& t = NewObject("Box");
    auto tw = tween::MoveX(t, 1.0f, 1.0f);
    auto seq = tween::Sequence(*world);
    seq.AppendInterval(1.0f);
    Frames(2);
    // Destroys the objects and the tween system too, so t and the fixture's system pointer must
    // not be used below this line. Only the handles may be, and the two calls at the end pass
    // simply by returning.
    world.reset();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(seq.IsActive());
    tw.Restart();
    seq.Play();
}

// Passes false to the fixture, so its system pointer stays null and the world has nothing to
// advance tweens.
class NoSystemTest : public TweenWorld {
protected:
    NoSystemTest() : TweenWorld(false) {}
};

TEST_F(NoSystemTest, TweensAreInertWithoutTheSystem) {
    // Created before the first tween so that its warning is captured. Two tweens and a sequence
    // are made below, yet one warning is expected for them all.
    engine::log::Capture log;
    engine::Transform& t = NewObject("Box");
    int calls = 0;
    auto tw = tween::MoveX(t, 1.0f, 0.5f).OnComplete([&] { ++calls; });
    auto seq = tween::Sequence(*world);
    seq.Append(tween::MoveY(t, 1.0f, 0.5f)).AppendCallback([&] { ++calls; });
    seq.Restart();
    EXPECT_EQ(tween::Restart(*world, "any"), 0);
    // 60 frames are twice the length of either tween, enough for a move or a callback to show if
    // one were running.
    Frames(60);
    EXPECT_EQ(t.position(), Vector3(0.0f));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "no tween system"), 1u) << "said once";
}

// Needs no fixture, since default-constructed handles belong to no world. The chained calls also
// require that each one on an empty sequence hands back a handle the next can use.
TEST(TweenHandleTest, EmptyHandlesIgnoreEveryCall) {
    tween::Tween none;
    tween::Sequence noSequence;
    none.Play();
    none.Restart();
    none.Kill();
    noSequence.Append(none).AppendInterval(1).SetLoops(-1).InsertCallback(1, [] {});
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(noSequence.IsActive());
    EXPECT_EQ(noSequence.Duration(), 0.0);
}

}  // namespace
}  // namespace tweentest
