// Smoothing and stepping helpers that the cameras and cars use to follow their targets.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/mathf.hpp"
#include "support/near.hpp"

namespace {

using engine::Vector3;

using test::ExpectNear;

// ---- SmoothDamp ----

// Steps worked by hand from the critically damped form, from 0 towards 10 with smoothTime 1 and
// deltaTime 0.5: omega = 2, x = 1, decay = 1 / (1 + 1 + 0.48 + 0.235) = 1 / 2.715.
//   step 1: change = -10, temp = (0 + 2 * -10) * 0.5 = -10,
//           velocity = (0 + 20) / 2.715 = 7.366483, output = 10 - 20 / 2.715 = 2.633517
//   step 2: change = -7.366483, temp = (7.366483 - 14.732965) * 0.5 = -3.683241,
//           velocity = (7.366483 + 7.366483) / 2.715 = 5.426506,
//           output = 10 - 11.049724 / 2.715 = 5.930120
//   step 3: change = -4.069880, temp = (5.426506 - 8.139760) * 0.5 = -1.356627,
//           velocity = (5.426506 + 2.713253) / 2.715 = 2.998070,
//           output = 10 - 5.426506 / 2.715 = 8.001287
struct HandStep {
    // The value and the velocity after each step; both feed the next step.
    float output, velocity;
};
// Steps 1 to 3 in order. They hold only for a distance of 10, smoothTime 1 and deltaTime 0.5, so
// the tests that use them must pass exactly those.
const HandStep kHandSteps[] = {
    {2.633517f, 7.366483f}, {5.930120f, 5.426506f}, {8.001287f, 2.998070f}};

TEST(SmoothDamp, FollowsTheCriticallyDampedFormStepByStep) {
    float current = 0.0f, velocity = 0.0f;
    for (const HandStep& step : kHandSteps) {
        // SmoothDamp keeps no state of its own: the velocity is passed by reference, read and then
        // overwritten. The caller has to hand the same variable back on every call.
        current = engine::SmoothDamp(current, 10.0f, velocity, 1.0f, 0.5f);
        EXPECT_NEAR(step.output, current, 1e-4f);
        EXPECT_NEAR(step.velocity, velocity, 1e-4f);
    }
}

TEST(SmoothDamp, VectorFormMatchesTheSameStepsAlongAnyDirection) {
    const Vector3 start{1.0f, 2.0f, 3.0f};
    // The vector (2, -1, 2) has length 3, so after normalizing the target lies 10 units away, and
    // the hand-worked numbers become distances along this direction. After step 1 the point should
    // be start + direction * 2.633517.
    const Vector3 direction = glm::normalize(Vector3{2.0f, -1.0f, 2.0f});
    const Vector3 target = start + direction * 10.0f;
    Vector3 current = start, velocity{0.0f};
    for (const HandStep& step : kHandSteps) {
        // Smoothing each axis or the whole vector gives the same path here, as no speed limit is
        // set.
        current = engine::SmoothDamp(current, target, velocity, 1.0f, 0.5f);
        ExpectNear(start + direction * step.output, current, 1e-4f);
        ExpectNear(direction * step.velocity, velocity, 1e-4f);
    }
}

TEST(SmoothDamp, ConvergesWithoutOvershootForManyStepSizes) {
    struct Case {
        float from, to, smoothTime, deltaTime, velocity;
    };
    const std::vector<Case> cases = {
        {0, 10, 1, 1.0f / 60, 0},
        {0, 10, 0.3f, 1.0f / 60, 0},
        {5, -3, 0.5f, 1.0f / 30, 0},
        {0, 10, 0.1f, 0.5f, 0},
        {0, 10, 1, 3.0f, 0},
        {0, 1e4f, 2, 1.0f / 60, 0},
        // Already moving fast towards the target: the step that would pass it stops on it.
        {0, 10, 1, 0.1f, 500},
        {10, 0, 1, 0.1f, -500},
        // Moving away at first: it turns back and still never passes the target.
        {0, 10, 0.5f, 1.0f / 60, -20},
        // smoothTime 0 is taken as a tiny one and must not blow up.
        {0, 10, 0, 1.0f / 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " smooth " << c.smoothTime
                                        << " dt " << c.deltaTime << " v " << c.velocity);
        float current = c.from, velocity = c.velocity;
        // Multiplying by side turns a falling case into a rising one, so a single comparison
        // serves both. For 5 -> -3, a value of -2 gives (-2 + 3) * -1 = -1, which is still short
        // of the target.
        const float side = c.to > c.from ? 1.0f : -1.0f;
        // Stays false while a start velocity such as -20 carries the value away. The check against
        // backing away applies only once the value has moved towards the target.
        bool heading = false;
        const int steps =
            static_cast<int>(std::ceil(20.0f * std::max(c.smoothTime, 0.1f) / c.deltaTime)) + 5;
        for (int i = 0; i < steps; ++i) {
            const float next =
                engine::SmoothDamp(current, c.to, velocity, c.smoothTime, c.deltaTime);
            ASSERT_FALSE(std::isnan(next));
            ASSERT_LE((next - c.to) * side, 0.0f) << "overshot at step " << i;
            // Once it heads for the target it never backs away again.
            if ((next - current) * side > 0.0f) heading = true;
            if (heading) {
                ASSERT_GE((next - current) * side, 0.0f) << "backed away at step " << i;
            }
            current = next;
        }
        // The tolerance grows with the distance, as float rounding does: 0.01 for a distance of
        // 10, but 10 for a distance of 1e4.
        EXPECT_NEAR(c.to, current, 1e-3f * std::max(1.0f, std::abs(c.to - c.from)));
    }
}

// By the same formula this step would land near 90.9: the velocity of 1000 carries it about 100
// units in 0.1 s. Instead it must return the target itself and clear the velocity, or the next
// call would shoot past again. Both are compared exactly.
TEST(SmoothDamp, OvershootStopExactlyOnTargetWithZeroVelocity) {
    float velocity = 1000.0f;
    EXPECT_EQ(10.0f, engine::SmoothDamp(9.0f, 10.0f, velocity, 1.0f, 0.1f));
    EXPECT_EQ(0.0f, velocity);

    // The vector form has to do the same, here with all the motion along z.
    Vector3 v{0.0f, 0.0f, 1000.0f};
    const Vector3 target{0.0f, 0.0f, 10.0f};
    EXPECT_EQ(target, engine::SmoothDamp(Vector3{0, 0, 9}, target, v, 1.0f, 0.1f));
    EXPECT_EQ(Vector3{0.0f}, v);
}

TEST(SmoothDamp, VectorFormConvergesOnAStraightLineWithoutPassingTheTarget) {
    const Vector3 target{4.0f, -2.0f, 7.0f};
    Vector3 current{-3.0f, 5.0f, 1.0f}, velocity{0.0f};
    // Fixed from the starting point and of length 1, so the checks below measure against the
    // original line and not the current heading.
    const Vector3 line = glm::normalize(target - current);
    float gap = glm::length(target - current);
    // 600 steps of 1/60 s are 10 seconds, 25 times the smoothTime of 0.4.
    for (int i = 0; i < 600; ++i) {
        current = engine::SmoothDamp(current, target, velocity, 0.4f, 1.0f / 60.0f);
        const Vector3 toTarget = target - current;
        // The dot product is the distance still to go along the line. It turns negative once the
        // target is passed.
        ASSERT_GE(glm::dot(toTarget, line), 0.0f) << "passed the target at step " << i;
        ASSERT_LE(glm::length(toTarget), gap + 1e-5f) << "moved away at step " << i;
        // With a unit line, the length of the cross product is the sideways distance from that
        // line.
        ASSERT_NEAR(0.0f, glm::length(glm::cross(toTarget, line)), 1e-4f) << "left the line";
        // Each step is measured against the one before, so the distance may never grow again,
        // apart from the small allowance for rounding.
        gap = glm::length(toTarget);
    }
    ExpectNear(target, current, 1e-3f);
}

// Runs a limited and an unlimited value side by side towards a target 1000 away, far enough for
// the limit to matter for the whole run.
TEST(SmoothDamp, MaxSpeedLimitsHowFastItMoves) {
    struct Case {
        float smoothTime, deltaTime, maxSpeed;
    };
    const std::vector<Case> cases = {
        {1, 1.0f / 60, 2}, {0.3f, 1.0f / 60, 5}, {1, 0.1f, 2}, {1, 0.5f, 2}, {0.5f, 1.0f / 30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "smooth " << c.smoothTime << " dt " << c.deltaTime
                                        << " max " << c.maxSpeed);
        float limited = 0.0f, limitedVelocity = 0.0f;
        float free = 0.0f, freeVelocity = 0.0f;
        float fastest = 0.0f;
        for (int i = 0; i < 300; ++i) {
            const float next = engine::SmoothDamp(limited, 1000.0f, limitedVelocity, c.smoothTime,
                                                  c.deltaTime, c.maxSpeed);
            // The speed is taken from the distance really covered, not from the velocity the
            // function reports.
            fastest = std::max(fastest, (next - limited) / c.deltaTime);
            limited = next;
            free = engine::SmoothDamp(free, 1000.0f, freeVelocity, c.smoothTime, c.deltaTime);
        }
        // The limit gets 0.1 percent of room for rounding. With maxSpeed 2 the fastest step must
        // lie above 1.5 and at or below 2.002.
        EXPECT_LE(fastest, c.maxSpeed * 1.001f);
        // It does get close to the limit, and the unlimited spring is well ahead.
        EXPECT_GT(fastest, c.maxSpeed * 0.75f);
        EXPECT_LT(limited, free * 0.9f);
    }
}

TEST(SmoothDamp, VectorMaxSpeedLimitsTheLengthOfTheStep) {
    // The target is 100 away in the direction (0.6, 0.8, 0). A limit applied to each axis
    // separately would let both reach 3, a combined speed of about 4.24, and fail the check in the
    // loop.
    const Vector3 target{60.0f, 80.0f, 0.0f};
    Vector3 current{0.0f}, velocity{0.0f};
    const float dt = 1.0f / 60.0f, maxSpeed = 3.0f;
    for (int i = 0; i < 240; ++i) {
        const Vector3 next = engine::SmoothDamp(current, target, velocity, 0.5f, dt, maxSpeed);
        ASSERT_LE(glm::length(next - current) / dt, maxSpeed * 1.001f) << "step " << i;
        current = next;
    }
    // Four seconds at no more than 3 units a second.
    EXPECT_LE(glm::length(current), 12.0f + 1e-3f);
    // 240 steps of 1/60 s at 3 units a second could cover 12 units. At least three quarters of
    // that is asked for, since the motion starts from rest.
    EXPECT_GT(glm::length(current), 9.0f);
}

// A paused game has a deltaTime of 0. Neither the value nor the velocity may change then, not even
// by rounding, so motion resumes as it was. It holds with and without a maxSpeed.
TEST(SmoothDamp, ZeroOrNegativeDeltaTimeChangesNothing) {
    for (float dt : {0.0f, -0.1f}) {
        float velocity = 3.5f;
        EXPECT_EQ(2.0f, engine::SmoothDamp(2.0f, 10.0f, velocity, 0.3f, dt));
        EXPECT_EQ(3.5f, velocity);
        velocity = 3.5f;
        EXPECT_EQ(2.0f, engine::SmoothDamp(2.0f, 10.0f, velocity, 0.3f, dt, 1.0f));
        EXPECT_EQ(3.5f, velocity);

        Vector3 v{1.0f, -2.0f, 0.5f};
        const Vector3 start{1.0f, 2.0f, 3.0f};
        EXPECT_EQ(start, engine::SmoothDamp(start, Vector3{9.0f}, v, 0.3f, dt));
        // The extra parentheses are needed: the preprocessor would otherwise take the commas
        // inside the braces as separators between macro arguments.
        EXPECT_EQ((Vector3{1.0f, -2.0f, 0.5f}), v);
    }
}

// With no distance and no velocity the result must be exact, so a follower at rest doesn't drift
// or tremble.
TEST(SmoothDamp, AtTheTargetAtRestItStays) {
    float velocity = 0.0f;
    EXPECT_EQ(5.0f, engine::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, 1.0f / 60.0f));
    EXPECT_EQ(0.0f, velocity);
    Vector3 v{0.0f};
    EXPECT_EQ(Vector3{5.0f}, engine::SmoothDamp(Vector3{5.0f}, Vector3{5.0f}, v, 0.3f, 0.02f));
    EXPECT_EQ(Vector3{0.0f}, v);
}

// ---- MoveTowards ----

TEST(MoveTowards, StepsByAtMostMaxDeltaAndLandsExactly) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The sign of the step comes from the direction to the target, so maxDelta stays positive when
    // moving down: -2 towards -5 by 1 gives -3. A step that reaches or passes the target returns
    // the target.
    const std::vector<Case> cases = {
        {0, 10, 3, 3},   {10, 0, 3, 7}, {0, 10, 10, 10}, {0, 10, 25, 10},
        {-2, -5, 1, -3}, {4, 4, 1, 4},  {1, 2, 0, 1},    {0.1f, 0.3f, 0.25f, 0.3f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, engine::MoveTowards(c.current, c.target, c.maxDelta))
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
    // Landing is exact, not within rounding.
    EXPECT_EQ(0.3f, engine::MoveTowards(0.1f, 0.3f, 0.25f));
}

TEST(MoveTowards, VectorMovesAlongTheStraightLine) {
    // The difference is (3, 4, 0), so one unit along it is (0.6, 0.8, 0), and a step of 4 adds
    // (2.4, 3.2, 0).
    const Vector3 from{1.0f, 1.0f, 1.0f}, to{4.0f, 5.0f, 1.0f};  // 5 apart
    ExpectNear(Vector3{1.6f, 1.8f, 1.0f}, engine::MoveTowards(from, to, 1.0f), 1e-6f);
    ExpectNear(Vector3{3.4f, 4.2f, 1.0f}, engine::MoveTowards(from, to, 4.0f), 1e-6f);
    EXPECT_EQ(to, engine::MoveTowards(from, to, 5.0f));
    EXPECT_EQ(to, engine::MoveTowards(from, to, 100.0f));
    // Without a distance there is no direction to divide out; the point must come back unchanged,
    // not as NaN.
    EXPECT_EQ(from, engine::MoveTowards(from, from, 1.0f));
    EXPECT_EQ(from, engine::MoveTowards(from, to, 0.0f));

    // Repeated steps arrive in exactly ceil(distance / maxDelta) steps and then stay.
    Vector3 p = from;
    int steps = 0;
    // Comparing with != works only because the last step returns the target itself. The cap of 100
    // ends the loop if it never lands.
    while (p != to && steps < 100) {
        p = engine::MoveTowards(p, to, 0.7f);
        ++steps;
    }
    // 5 / 0.7 is about 7.14: seven full steps cover 4.9 and the eighth covers the rest.
    EXPECT_EQ(8, steps);
    EXPECT_EQ(to, engine::MoveTowards(p, to, 0.7f));
}

// ---- ProjectOnPlane ----

TEST(ProjectOnPlane, RemovesOnlyThePartAlongTheNormal) {
    struct Case {
        Vector3 v, normal, expected;
    };
    // The part removed is normal * dot(v, normal) / dot(normal, normal), so the normal needn't
    // have length 1. For (1, 0, 0) and (1, 1, 0) the factor is 1 / 2, which leaves (0.5, -0.5, 0).
    // A zero normal would make that a division by zero, so v comes back as it is.
    const std::vector<Case> cases = {
        {{3, 4, 5}, {0, 1, 0}, {3, 0, 5}},
        {{3, 4, 5}, {0, -7, 0}, {3, 0, 5}},        // length and side of the normal don't matter
        {{1, 0, 0}, {1, 1, 0}, {0.5f, -0.5f, 0}},  // slanted plane
        {{2, 2, 0}, {1, 1, 0}, {0, 0, 0}},         // along the normal: nothing left
        {{0, 0, 9}, {1, 1, 0}, {0, 0, 9}},         // already in the plane
        {{3, 4, 5}, {0, 0, 0}, {3, 4, 5}},         // no plane: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "normal " << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        const Vector3 projected = engine::ProjectOnPlane(c.v, c.normal);
        ExpectNear(c.expected, projected, 1e-5f);
        // With a zero normal the dot product is 0 whatever the result, so the check is skipped
        // there.
        if (glm::dot(c.normal, c.normal) > 0.0f) {
            EXPECT_NEAR(0.0f, glm::dot(projected, c.normal), 1e-5f);
        }
    }
}

}  // namespace
