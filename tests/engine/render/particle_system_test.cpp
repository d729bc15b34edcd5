// Particle effects: when they emit, how their particles live and die, and how they end.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/render/particle_system.hpp"
#include "render_test_support.hpp"

namespace {

// Effects are built inactive, set up by the test and then switched on; time moves only through
// Frames.
class ParticleTest : public ::testing::Test {
protected:
    // A fixed seed gives each run the same random draws.
    ParticleTest() { engine::Random::InitState(11); }

    // Returns the effect still inactive, so the caller can set its fields before SetActive(true).
    // With the rate at zero, nothing is emitted that the test did not ask for.
    engine::ParticleSystem& Effect(const char* name = "Fx", engine::GameObject* parent = nullptr) {
        engine::GameObject* go = w_->CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->SetActive(false);  // set up before it plays on enable
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->rateOverTime = 0.0f;
        ps->startLifetime = {1.0f, 1.0f};
        ps->duration = 1.0f;
        return *ps;
    }
    // Each frame is 0.1 s, so Frames(10) is one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            w_->Step(0.1);
    }
    render_test::TestWorld w_;
};

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
    engine::ParticleSystem& ps = Effect();
    ps.bursts = {{0.0f, 5}, {0.5f, 3}};
    // Longer than the whole test, so no particle dies and the count is the total emitted so far.
    ps.startLifetime = {10.0f, 10.0f};
    ps.gameObject().SetActive(true);
    Frames(4);
    EXPECT_EQ(ps.particleCount(), 5);
    Frames(5);  // 0.9 s
    // The burst at 0.5 s has added its 3 to the first 5.
    EXPECT_EQ(ps.particleCount(), 8);
    Frames(6);  // 1.5 s: the second cycle has had both
    EXPECT_EQ(ps.particleCount(), 16);
    // Switched off at 1.5 s, within the second cycle. Had the effect looped again at 2 s, another
    // 5 would make 21.
    ps.looping = false;
    Frames(10);
    EXPECT_EQ(ps.particleCount(), 16) << "a cycle that does not loop ends";
    EXPECT_FALSE(ps.isEmitting());
}

TEST_F(ParticleTest, RateEmitsEvenlyAndStartDelayHoldsItBack) {
    engine::ParticleSystem& ps = Effect();
    ps.rateOverTime = 10.0f;
    ps.startDelay = 0.5f;
    ps.startLifetime = {10.0f, 10.0f};
    ps.gameObject().SetActive(true);
    // These five frames only use up the 0.5 s delay.
    Frames(5);
    EXPECT_EQ(ps.particleCount(), 0);
    Frames(20);  // 2 s after the delay
    // 10 a second for 2 s is 20; the tolerance of one allows for rounding at the frame edges.
    EXPECT_NEAR(ps.particleCount(), 20, 1);
}

TEST_F(ParticleTest, StoppedParticlesLiveOutAndTheEffectEnds) {
    engine::ParticleSystem& ps = Effect();
    ps.rateOverTime = 20.0f;
    ps.gameObject().SetActive(true);
    Frames(5);
    const int alive = ps.particleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    // Stopping ends emission at once, but the effect counts as playing while particles are left.
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    Frames(1);
    EXPECT_LE(ps.particleCount(), alive) << "no new particles once stopped";
    EXPECT_GT(ps.particleCount(), 0) << "but the living ones stay";
    // Together with the frame before, 1.1 s have passed since the stop, longer than the one-second
    // life of even the youngest particle.
    Frames(10);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, StopAndClearEndsAtOnce) {
    engine::ParticleSystem& ps = Effect();
    ps.rateOverTime = 20.0f;
    ps.gameObject().SetActive(true);
    Frames(3);
    ps.Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, PlayAndStopReachChildrenUnlessTold) {
    engine::ParticleSystem& parent = Effect("Parent");
    engine::ParticleSystem& child = Effect("Child", &parent.gameObject());
    // Otherwise activation would start both, and Play would have nothing to show.
    parent.playOnAwake = child.playOnAwake = false;
    parent.gameObject().SetActive(true);
    child.gameObject().SetActive(true);
    parent.Play(false);
    EXPECT_TRUE(parent.isEmitting());
    EXPECT_FALSE(child.isEmitting());
    parent.Play();
    EXPECT_TRUE(child.isEmitting());
    parent.Stop(false);
    EXPECT_FALSE(parent.isEmitting());
    EXPECT_TRUE(child.isEmitting());
    // The child is still emitting, so the answer depends on whether children are counted. The
    // parent has a rate of zero and so no particles of its own to keep it alive.
    EXPECT_TRUE(parent.IsAlive(true));
    EXPECT_FALSE(parent.IsAlive(false));
    parent.Stop();
    EXPECT_FALSE(child.isEmitting());
}

TEST_F(ParticleTest, AOneShotEffectRemovesItselfWhenItsLastParticleIsGone) {
    engine::ParticleSystem& ps = Effect();
    ps.looping = false;
    ps.bursts = {{0.0f, 8}};
    ps.startLifetime = {0.5f, 0.5f};
    ps.stopAction = engine::ParticleStopAction::Destroy;
    // The effect destroys its own object, so `ps` must not be used after that; the Ref turns false
    // instead of dangling.
    engine::Ref<engine::GameObject> object(&ps.gameObject());
    ps.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 8);
    Frames(4);
    ASSERT_TRUE(object) << "still alive at 0.5 s";
    // Brings the time to 1.3 s, past both the one-second cycle and the half-second life.
    Frames(8);
    EXPECT_FALSE(object);
}

TEST_F(ParticleTest, ParticlesFallWithGravityAndKeepToTheCap) {
    engine::ParticleSystem& ps = Effect();
    // With no starting speed, gravity alone accounts for the velocity checked below.
    ps.startSpeed = {0.0f, 0.0f};
    ps.shapeRadius = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.maxParticles = 4;
    ps.startLifetime = {10.0f, 10.0f};
    ps.playOnAwake = false;
    ps.gameObject().SetActive(true);
    ps.Emit(10);
    EXPECT_EQ(ps.particleCount(), 4);
    Frames(10);  // 1 s of free fall
    // 9.81 m/s² over ten steps of 0.1 s gives 9.81 m/s downwards.
    for (const engine::Particle& p : ps.particles())
        EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
}

TEST_F(ParticleTest, ColourAndSizeMoveFromStartToEndOverALife) {
    engine::ParticleSystem& ps = Effect();
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    ps.endSize = 3.0f;
    // Made by hand at age 1 of 2, exactly half way through its life, so no frames need to run.
    engine::Particle p;
    p.lifetime = 2.0f;
    p.size = 0.5f;
    p.age = 1.0f;
    const engine::Color c = ps.ColorAt(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // `endSize` multiplies the particle's own size: half way from 1 to 3 is 2, and 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(ps.SizeAt(p), 1.0f);
}

}  // namespace
