// The animated traps: the hammer's 4 s cycle with its strike 2.15 s in, its swing about x back
// to 0 and home again, and the strike's ground probe; the pillar's 10 s cycle that comes back
// exactly to its authored height; start delays and destruction.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/hazards/trap_blocker_view.hpp"
#include "game/hazards/trap_hammer_view.hpp"
#include "hazards_test_support.hpp"
#include "support/near.hpp"

namespace hazardstest {
namespace {

using engine::Quaternion;
using engine::Vector3;

using test::SameRotation;

// Frames at 60 Hz until the first one at or after `seconds` of game time (frame 1 at least).
long FrameAt(double seconds) {
    return std::max(1L, static_cast<long>(std::ceil(seconds * 60.0 - 1e-6)));
}

class HammerTest : public HazardsWorld {
protected:
    // A hammer hanging from a pivot at height 3 with its head 2.5 below, above a ground whose
    // top is at 0.
    Trap_HammerView& Hammer(const Vector3& euler = {0, 0, 0}, float initialDelay = 0.0f,
                            float x = 0.0f, const std::string& effect = "Puff") {
        if (!ground) ground = &Ground({0, -0.5f, 0}, {40, 1, 20});
        engine::GameObject& pivot = Object("Hammer", {x, 3, 0}, kTrap);
        pivot.transform().SetEulerAngles(euler);
        pivot.SetActive(false);
        engine::GameObject& head = Child(pivot, "Head", {0, -2.5f, 0}, kTrap);
        auto* view = pivot.AddComponent<Trap_HammerView>();
        view->initialDelay = initialDelay;
        view->headTransform = &head.transform();
        view->groundLayer = Mask(kGround);
        view->hitParticles = EffectTemplate(effect);
        pivot.SetActive(true);
        return *view;
    }
    // Frames in which the effects named `effect` appeared.
    std::vector<long> StrikeFrames(const std::string& effect = "Puff") const {
        std::vector<long> frames;
        for (const EffectMark* m : Effects()) {
            if (m->gameObject().name().rfind(effect, 0) == 0) frames.push_back(m->frame);
        }
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    engine::GameObject* ground = nullptr;
};

TEST_F(HammerTest, FourSecondCycleWithTheStrikeTwoPointFifteenIn) {
    const float delays[] = {0.0f, 0.5f, 1.25f};
    for (int i = 0; i < 3; ++i) {
        Trap_HammerView& hammer = Hammer({0, 0, 0}, delays[i], 10.0f * static_cast<float>(i - 1),
                                         "Puff" + std::to_string(i));
        EXPECT_DOUBLE_EQ(hammer.sequence.Duration(), 4.0);
    }
    const int cycles = 6;
    Frames(80 + 240 * cycles);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(delays[i]);
        const long start = FrameAt(delays[i]);
        const std::vector<long> strikes = StrikeFrames("Puff" + std::to_string(i));
        ASSERT_EQ(strikes.size(), static_cast<size_t>(cycles));
        for (int c = 0; c < cycles; ++c)  // 2.15 s is 129 frames
            EXPECT_EQ(strikes[c], start + 129 + 240L * c) << "cycle " << c;
    }
}

TEST_F(HammerTest, SwitchedOffAndOnMidCycleKeepsItsRhythm) {
    Trap_HammerView& hammer = Hammer();
    Frames(100);
    hammer.SetEnabled(false);
    hammer.SetEnabled(true);  // the cycle has started: nothing is booked again
    Frames(400);
    const long start = FrameAt(0.0f);
    EXPECT_EQ(StrikeFrames(), (std::vector<long>{start + 129, start + 129 + 240}));
}

TEST_F(HammerTest, SwingsDownHoldsAndReturns) {
    Trap_HammerView& hammer = Hammer();
    const engine::Transform& t = hammer.transform();
    struct Moment {
        int frame;  // since the cycle began
        float z;
    };
    const Moment moments[] = {
        {60, 60.0f},   // end of the swing
        {90, 60.0f},   // holding
        {120, 60.0f},  // end of the hold
        {180, 0.0f},   // back
        {239, 0.0f},   // pausing
    };
    long ran = 0;  // the cycle starts on frame 1
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const Moment& m : moments) {
            const long frame = 1 + 240L * cycle + m.frame;
            Frames(static_cast<int>(frame - ran));
            ran = frame;
            EXPECT_TRUE(SameRotation(t.rotation(), engine::EulerToQuaternion({0, 0, m.z})))
                << "cycle " << cycle << " frame " << m.frame;
        }
    }
    // Half a second into the next swing the back ease-out has overshot the end.
    Frames(static_cast<int>(1 + 240 * 3 + 30 - ran));
    const float z = t.eulerAngles().z;
    EXPECT_GT(z, 62.0f);
    EXPECT_LT(z, 70.0f);
}

TEST_F(HammerTest, AuthoredXAngleGoesToZeroAndBack) {
    const Vector3 authored{20, 30, 10};
    Trap_HammerView& hammer = Hammer(authored);
    Frames(1 + 90);  // holding down
    EXPECT_TRUE(
        SameRotation(hammer.transform().rotation(), engine::EulerToQuaternion({0, 30, 70})));
    Frames(120);  // 3.5 s in: back, pausing
    EXPECT_TRUE(SameRotation(hammer.transform().rotation(), engine::EulerToQuaternion(authored)));
}

TEST_F(HammerTest, StrikeEffectSitsOnTheGroundBelowTheHead) {
    Trap_HammerView& hammer = Hammer();
    Frames(1 + 129);
    const std::vector<EffectMark*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    const Vector3 at = effects[0]->transform().position();
    const Vector3 head = hammer.headTransform->position();
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);  // ground top at 0, raised by 0.1
    EXPECT_NEAR(at.x, head.x, 1e-4f);
    EXPECT_NEAR(at.z, head.z, 1e-4f);
    EXPECT_TRUE(SameRotation(effects[0]->transform().rotation(), engine::kQuaternionIdentity));
    // The effects stay: the hammer does not clean them up.
    Frames(240 * 2);
    EXPECT_EQ(Effects().size(), 3u);
}

TEST_F(HammerTest, NoGroundWithinReachNoEffect) {
    Trap_HammerView& hammer = Hammer();
    hammer.groundLayer = Mask(kCar);  // the ground is not on it
    Frames(1 + 240 * 2);
    EXPECT_TRUE(Effects().empty());
    hammer.groundLayer = Mask(kGround);
    hammer.transform().SetPosition({0, 15, 0});  // head 12.5 up: beyond the 10-unit probe
    Frames(240);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(HammerTest, DestroyedHammerStopsItsCycle) {
    Trap_HammerView& hammer = Hammer();
    Frames(30);
    world->Destroy(hammer.gameObject());
    Frames(240 * 2);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(tweens->activeCount(), 0u);
}

// ---------------------------------------------------------------- pillar

class PillarTest : public HazardsWorld {
protected:
    Trap_BlockerView& Blocker(engine::Transform* pillar, float initialDelay = 0.0f) {
        engine::GameObject& o = Object("Blocker", {0, 0, 0}, kTrap);
        o.SetActive(false);
        auto* view = o.AddComponent<Trap_BlockerView>();
        view->movablePillar = pillar;
        view->initialDelay = initialDelay;
        o.SetActive(true);
        return *view;
    }
};

TEST_F(PillarTest, TenSecondCycleEndsExactlyAtTheAuthoredHeight) {
    const float y0 = 1.37f;
    engine::Transform& pillar = Object("Pillar", {0.5f, y0, -3.1f}, kTrap).transform();
    Trap_BlockerView& blocker = Blocker(&pillar);
    EXPECT_DOUBLE_EQ(blocker.sequence.Duration(), 10.0);
    Frames(1);  // the cycle starts
    struct Moment {
        int frame;
        float y;
    };
    const Moment moments[] = {
        {120, y0},         // 2 s: still up
        {210, y0 - 1.5f},  // 3.5 s: halfway through the down-move, quadratic ease-out
        {300, y0 - 2.0f},  // 5 s: down
        {420, y0 - 2.0f},  // 7 s: still down
        {510, y0 - 0.5f},  // 8.5 s: three quarters of the way up
        {600, y0},         // 10 s: up again
    };
    int done = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        for (const Moment& m : moments) {
            Frames(600 * cycle + m.frame - done);
            done = 600 * cycle + m.frame;
            ASSERT_NEAR(pillar.position().y, m.y, 1e-4f) << "cycle " << cycle << " at " << m.frame;
        }
        ASSERT_EQ(pillar.position().y, y0) << "cycle " << cycle;
        ASSERT_EQ(pillar.position().x, 0.5f);
        ASSERT_EQ(pillar.position().z, -3.1f);
    }
}

TEST_F(PillarTest, InitialDelayPostponesTheCycle) {
    engine::Transform& pillar = Object("Pillar", {0, 0, 0}).transform();
    Blocker(&pillar, 3.0f);
    Frames(180 + 120);  // three seconds of delay, then two up
    EXPECT_EQ(pillar.position().y, 0.0f);
    Frames(90);
    EXPECT_LT(pillar.position().y, -1.0f);
}

TEST_F(PillarTest, DisabledBeforeItsStartStartsWhenEnabledAgain) {
    engine::Transform& pillar = Object("Pillar", {0, 0, 0}).transform();
    Trap_BlockerView& blocker = Blocker(&pillar, 1.0f);
    Frames(30);
    blocker.SetEnabled(false);  // cancels the pending start
    Frames(60);
    blocker.SetEnabled(true);  // booked again: one second from now
    Frames(60 + 120 + 90);
    EXPECT_NEAR(pillar.position().y, -1.5f, 1e-4f);
}

TEST_F(PillarTest, WithoutAPillarNothingIsBuilt) {
    engine::log::Capture log;
    Trap_BlockerView& blocker = Blocker(nullptr);
    EXPECT_FALSE(blocker.sequence);
    blocker.StartSequence();
    Frames(60);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

TEST_F(PillarTest, DestroyedBlockerLeavesThePillarWhereItIs) {
    engine::Transform& pillar = Object("Pillar", {0, 0, 0}).transform();
    Trap_BlockerView& blocker = Blocker(&pillar);
    Frames(1 + 210);
    world->Destroy(blocker.gameObject());
    Frames(1);  // gone at the end of this frame
    const float y = pillar.position().y;
    EXPECT_LT(y, -1.0f);
    Frames(600);
    EXPECT_EQ(pillar.position().y, y);
}

}  // namespace
}  // namespace hazardstest
