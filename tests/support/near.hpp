#pragma once
// Closeness checks for vectors and rotations, shared by the suites that move things in space.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace test {

// Each axis within `tolerance`.
inline void ExpectNear(const engine::Vector3& expected, const engine::Vector3& actual,
                       float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Within `distance` of `expected`, naming `what` when not.
inline void ExpectNear3(const engine::Vector3& actual, const engine::Vector3& expected,
                        const char* what, float distance) {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, distance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// A vector within `distance` of `expected`.
MATCHER_P2(Near3, expected, distance, "") {
    return glm::length(arg - expected) <= distance;
}

// The same rotation within `degrees`, either sign of the quaternion; a float dot product cannot
// tell apart much less than 0.05 degrees.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& a,
                                               const engine::Quaternion& b, float degrees = 0.05f) {
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    const float apart = 2.0f * std::acos(d) * engine::kRad2Deg;
    if (apart <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << apart << " degrees";
}

}  // namespace test
