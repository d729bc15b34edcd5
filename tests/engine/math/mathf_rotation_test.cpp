// Angles, Euler order and look rotations: the conventions every turning object in the game uses.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "engine/math/mathf.hpp"
#include "support/near.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Signed difference b - a folded into -180..180.
float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

using test::ExpectNear;

// Two quaternions are the same rotation when they move every axis the same way (q and -q alike).
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolerance) {
    for (const Vector3& axis : {engine::kVectorRight, engine::kVectorUp, engine::kVectorForward}) {
        SCOPED_TRACE(testing::Message() << "axis " << axis.x << "," << axis.y << "," << axis.z);
        ExpectNear(expected * axis, actual * axis, tolerance);
    }
}

Vector3 Dir(float yawDegrees, float pitchUpDegrees) {
    const float yaw = yawDegrees * engine::kDeg2Rad, pitch = pitchUpDegrees * engine::kDeg2Rad;
    return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

// ---- SignedAngle / Angle ----

TEST(SignedAngle, MeasuresTheTurnAboutTheAxisWithItsSign) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    const std::vector<Case> cases = {
        {engine::kVectorForward, engine::kVectorRight, engine::kVectorUp, 90.0f},
        {engine::kVectorRight, engine::kVectorForward, engine::kVectorUp, -90.0f},
        // The axis decides the sign: seen from below the same turn is negative.
        {engine::kVectorForward, engine::kVectorRight, -engine::kVectorUp, -90.0f},
        // Only the side of the axis matters, not its length or tilt.
        {engine::kVectorForward, engine::kVectorRight, Vector3{0.3f, 5.0f, -0.2f}, 90.0f},
        {engine::kVectorForward, Dir(45.0f, 0.0f), engine::kVectorUp, 45.0f},
        {engine::kVectorForward, Dir(-135.0f, 0.0f), engine::kVectorUp, -135.0f},
        // Lengths of the vectors do not matter.
        {Vector3{0, 0, 7}, Vector3{-0.01f, 0, 0}, engine::kVectorUp, -90.0f},
        {engine::kVectorUp, engine::kVectorForward, engine::kVectorRight, 90.0f},
        {engine::kVectorRight, engine::kVectorUp, engine::kVectorForward, 90.0f},
        // The angle itself is the full angle between the vectors, even off the axis's plane.
        {engine::kVectorForward, Dir(90.0f, 45.0f), engine::kVectorUp, 90.0f},
        {engine::kVectorForward, engine::kVectorForward, engine::kVectorUp, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "to " << c.to.x << "," << c.to.y << "," << c.to.z << " axis " << c.axis.x
                     << "," << c.axis.y << "," << c.axis.z);
        EXPECT_NEAR(c.expected, engine::SignedAngle(c.from, c.to, c.axis), 1e-3f);
    }
}

TEST(SignedAngle, ExactlyOppositeCountsAsPlus180WhateverTheAxis) {
    const std::vector<std::tuple<Vector3, Vector3>> cases = {
        {engine::kVectorForward, engine::kVectorUp},
        {engine::kVectorForward, -engine::kVectorUp},
        {engine::kVectorRight, engine::kVectorForward},
        {Vector3{1, 2, 3}, Vector3{0.2f, -0.7f, 1.0f}},
    };
    for (const auto& [v, axis] : cases) {
        EXPECT_FLOAT_EQ(180.0f, engine::SignedAngle(v, -v, axis));
        EXPECT_FLOAT_EQ(180.0f, engine::SignedAngle(v, -3.0f * v, axis));
    }
}

TEST(SignedAngle, ZeroVectorGivesZero) {
    const Vector3 zero{0.0f};
    EXPECT_EQ(0.0f, engine::SignedAngle(zero, engine::kVectorRight, engine::kVectorUp));
    EXPECT_EQ(0.0f, engine::SignedAngle(engine::kVectorRight, zero, engine::kVectorUp));
    EXPECT_EQ(0.0f, engine::SignedAngle(zero, zero, engine::kVectorUp));
    EXPECT_EQ(0.0f, engine::Angle(zero, engine::kVectorForward));
}

TEST(SignedAngle, AgreesWithRotateAroundUpAllTheWayRound) {
    for (float degrees = -179.0f; degrees < 180.0f; degrees += 7.0f) {
        const Vector3 turned = engine::RotateAroundUp(engine::kVectorForward, degrees);
        EXPECT_NEAR(degrees, engine::SignedAngle(engine::kVectorForward, turned, engine::kVectorUp),
                    2e-3f)
            << "turned by " << degrees;
    }
}

// ---- RotateAroundUp ----

TEST(RotateAroundUp, PositiveTurnsForwardTowardsRight) {
    ExpectNear(engine::kVectorRight, engine::RotateAroundUp(engine::kVectorForward, 90.0f), 1e-6f);
    ExpectNear(-engine::kVectorRight, engine::RotateAroundUp(engine::kVectorForward, -90.0f),
               1e-6f);
    ExpectNear(-engine::kVectorForward, engine::RotateAroundUp(engine::kVectorRight, 90.0f), 1e-6f);
    ExpectNear(-engine::kVectorForward, engine::RotateAroundUp(engine::kVectorForward, 180.0f),
               1e-6f);
    ExpectNear(Vector3{std::sqrt(0.5f), 0, std::sqrt(0.5f)},
               engine::RotateAroundUp(engine::kVectorForward, 45.0f), 1e-6f);
}

TEST(RotateAroundUp, KeepsHeightAndLengthAndMatchesTheEngineYaw) {
    const Vector3 v{1.5f, -2.0f, 0.25f};
    for (float degrees : {-270.0f, -33.0f, 0.0f, 12.5f, 90.0f, 200.0f, 725.0f}) {
        SCOPED_TRACE(degrees);
        const Vector3 turned = engine::RotateAroundUp(v, degrees);
        EXPECT_FLOAT_EQ(v.y, turned.y);
        EXPECT_NEAR(glm::length(v), glm::length(turned), 1e-5f);
        // The same turn as a yaw applied through the engine's rotations.
        ExpectNear(engine::EulerToQuaternion({0.0f, degrees, 0.0f}) * v, turned, 1e-5f);
        ExpectNear(engine::AngleAxis(degrees, engine::kVectorUp) * v, turned, 1e-5f);
    }
}

// ---- Euler angles ----

TEST(EulerToQuaternion, SingleAxisTurnsFollowTheWorldAxes) {
    // Yaw turns forward to the right, pitch turns forward down, roll turns right up.
    ExpectNear(engine::kVectorRight, engine::EulerToQuaternion({0, 90, 0}) * engine::kVectorForward,
               1e-6f);
    ExpectNear(-engine::kVectorUp, engine::EulerToQuaternion({90, 0, 0}) * engine::kVectorForward,
               1e-6f);
    ExpectNear(engine::kVectorUp, engine::EulerToQuaternion({0, 0, 90}) * engine::kVectorRight,
               1e-6f);
}

TEST(EulerToQuaternion, AppliesZThenXThenY) {
    const Vector3 angles{30.0f, 50.0f, 70.0f};
    const Quaternion qx = engine::AngleAxis(angles.x, engine::kVectorRight);
    const Quaternion qy = engine::AngleAxis(angles.y, engine::kVectorUp);
    const Quaternion qz = engine::AngleAxis(angles.z, engine::kVectorForward);
    const Vector3 v{0.3f, -1.2f, 2.0f};
    const Quaternion q = engine::EulerToQuaternion(angles);
    ExpectNear(qy * (qx * (qz * v)), q * v, 1e-5f);
    // Another order is a different rotation: the test above can tell them apart.
    EXPECT_GT(glm::length(qz * (qx * (qy * v)) - q * v), 0.1f);
    EXPECT_GT(glm::length(qy * (qz * (qx * v)) - q * v), 0.1f);
    // A concrete case worked by hand: roll 90 takes right to up, pitch 90 takes up to forward,
    // yaw 90 takes forward to right.
    ExpectNear(engine::kVectorRight, engine::EulerToQuaternion({90, 90, 90}) * engine::kVectorRight,
               1e-6f);
}

TEST(QuaternionToEuler, ReadsEachAngleBackIn0To360) {
    const std::vector<Vector3> cases = {
        {0, 0, 0},       {-10, 0, 0},    {0, -10, 0},     {0, 0, -10},         {-30, -40, -50},
        {10, 370, -730}, {0, 359.5f, 0}, {-0.001f, 0, 0}, {-89.0f, 720, 1.0f}, {45, -180, 180},
    };
    for (const Vector3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        const Vector3 back = engine::QuaternionToEuler(engine::EulerToQuaternion(angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // These are all within pitch -90..90, so each angle comes back as itself.
        EXPECT_NEAR(0.0f, DeltaAngle(angles.x, back.x), 1e-2f);
        EXPECT_NEAR(0.0f, DeltaAngle(angles.y, back.y), 1e-2f);
        EXPECT_NEAR(0.0f, DeltaAngle(angles.z, back.z), 1e-2f);
    }
    const Vector3 back = engine::QuaternionToEuler(engine::EulerToQuaternion({-10, -20, -30}));
    EXPECT_NEAR(350.0f, back.x, 1e-3f);
    EXPECT_NEAR(340.0f, back.y, 1e-3f);
    EXPECT_NEAR(330.0f, back.z, 1e-3f);
}

TEST(QuaternionToEuler, RoundTripsTheAnglesWhereTheyAreUnique) {
    // Pitch in 0..90 or 270..360 (short of the lock), any yaw and roll.
    for (float x : {0.0f, 15.0f, 45.0f, 80.0f, 89.0f, 89.9f, 271.0f, 300.0f, 345.0f}) {
        for (float y : {0.0f, 30.0f, 135.0f, 180.0f, 250.0f, 359.0f}) {
            for (float z : {0.0f, 5.0f, 90.0f, 179.0f, 200.0f, 330.0f}) {
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
                const Quaternion q = engine::EulerToQuaternion({x, y, z});
                const Vector3 back = engine::QuaternionToEuler(q);
                EXPECT_NEAR(0.0f, DeltaAngle(x, back.x), 5e-3f);
                EXPECT_NEAR(0.0f, DeltaAngle(y, back.y), 5e-2f);
                EXPECT_NEAR(0.0f, DeltaAngle(z, back.z), 5e-2f);
                ExpectSameRotation(q, engine::EulerToQuaternion(back), 1e-4f);
            }
        }
    }
}

TEST(QuaternionToEuler, RoundTripsTheRotationOverTheTopAndAtGimbalLock) {
    // Past the vertical the angles come back as another triple (180-x, y+180, z+180) and at pitch
    // +-90 yaw and roll blur into one turn: there only the rotation has to survive.
    const std::vector<Vector3> cases = {
        {90, 0, 0},    {90, 30, 0},      {90, 0, 30},      {90, 40, 25},     {90, 200, 310},
        {-90, 0, 0},   {270, 30, 60},    {-90, 170, -100}, {89.99f, 40, 70}, {270.01f, 10, 20},
        {120, 10, 20}, {180, 0, 0},      {180, 90, 90},    {200, 300, 45},   {-135, 60, 250},
        {450, 30, 30}, {90.0001f, 5, 5}, {0, 0, 180},      {180, 180, 180},
    };
    for (const Vector3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        const Quaternion q = engine::EulerToQuaternion(angles);
        const Vector3 back = engine::QuaternionToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectSameRotation(q, engine::EulerToQuaternion(back), 1e-4f);
        // The pitch read back is never past the vertical.
        EXPECT_TRUE(back.x <= 90.0f + 1e-3f || back.x >= 270.0f - 1e-3f) << back.x;
    }
}

TEST(QuaternionToEuler, AcceptsUnnormalisedAndNegatedQuaternions) {
    const Quaternion q = engine::EulerToQuaternion({20, 110, 300});
    const Vector3 expected = engine::QuaternionToEuler(q);
    ExpectNear(expected, engine::QuaternionToEuler(q * 3.0f), 1e-3f);
    ExpectNear(expected, engine::QuaternionToEuler(-q), 1e-3f);
}

// ---- LookRotation ----

TEST(LookRotation, PointsForwardAlongTheGivenDirectionAndKeepsUpUp) {
    const std::vector<Vector3> directions = {
        engine::kVectorForward, engine::kVectorRight, -engine::kVectorForward, Dir(30, 0),
        Dir(-120, 40),          Dir(200, -70),        Vector3{3, 0, -4},       Dir(10, 89)};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quaternion q = engine::LookRotation(d);
        EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
        ExpectNear(glm::normalize(d), q * engine::kVectorForward, 1e-5f);
        // No roll: right stays level and up leans towards world up.
        EXPECT_NEAR(0.0f, (q * engine::kVectorRight).y, 1e-5f);
        EXPECT_GT((q * engine::kVectorUp).y, 0.0f);
    }
}

TEST(LookRotation, MatchesYawAndPitchAsEulerAngles) {
    // Looking 30 degrees right and 20 degrees down is yaw 30, pitch 20.
    ExpectSameRotation(engine::EulerToQuaternion({20, 30, 0}), engine::LookRotation(Dir(30, -20)),
                       1e-5f);
    ExpectSameRotation(engine::EulerToQuaternion({0, 180, 0}),
                       engine::LookRotation(-engine::kVectorForward), 1e-5f);
    const Vector3 euler = engine::QuaternionToEuler(engine::LookRotation(Dir(-45, 10)));
    EXPECT_NEAR(350.0f, euler.x, 1e-3f);
    EXPECT_NEAR(315.0f, euler.y, 1e-3f);
    EXPECT_NEAR(0.0f, DeltaAngle(0.0f, euler.z), 1e-3f);
}

TEST(LookRotation, HonoursAnotherUp) {
    // Forward along +z with up along +x: a roll of -90 (the object's up lies on world right).
    const Quaternion q = engine::LookRotation(engine::kVectorForward, engine::kVectorRight);
    ExpectNear(engine::kVectorForward, q * engine::kVectorForward, 1e-6f);
    ExpectNear(engine::kVectorRight, q * engine::kVectorUp, 1e-6f);
    // An up that is not square to forward is made square to it.
    const Quaternion tilted = engine::LookRotation(engine::kVectorForward, Vector3{0, 1, 1});
    ExpectNear(engine::kVectorUp, tilted * engine::kVectorUp, 1e-6f);
}

TEST(LookRotation, DegenerateInputsStillGiveAValidRotation) {
    ExpectSameRotation(engine::kQuaternionIdentity, engine::LookRotation(Vector3{0.0f}), 1e-6f);
    // Straight up or down along the up vector: forward must still be right, roll is free.
    for (const Vector3& d : {engine::kVectorUp, -engine::kVectorUp, Vector3{0, 5, 0}}) {
        const Quaternion q = engine::LookRotation(d);
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
        ExpectNear(glm::normalize(d), q * engine::kVectorForward, 1e-5f);
    }
    // A zero up vector behaves like a parallel one.
    const Quaternion q = engine::LookRotation(engine::kVectorRight, Vector3{0.0f});
    ExpectNear(engine::kVectorRight, q * engine::kVectorForward, 1e-5f);
}

}  // namespace
