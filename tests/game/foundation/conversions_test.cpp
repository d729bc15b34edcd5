/*
 * Checks small stateless helpers that convert vectors, floats, bools and colours, mostly with
 * values that can be worked out by hand. Only the last test needs an object: it hands SetAlpha a
 * Swatch, which stores the colour, and reads the result back from it.
 */
#include "game/foundation/conversions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace {

TEST(Conversions, GetRotationIsTheHeadingInDegrees) {
    struct Case {
        engine::Vector2 v;
        float degrees;
    };
    // Angles run counterclockwise from the positive x axis and are signed: straight down is -90,
    // not 270.
    const Case cases[] = {
        {{0, 1}, 90.0f}, {{-1, 0}, 180.0f}, {{1, 0}, 0.0f}, {{0, -1}, -90.0f}, {{1, 1}, 45.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector2Extension::GetRotation(c.v), c.degrees, 1e-4f)
            << "(" << c.v.x << ", " << c.v.y << ")";
    }
}

TEST(Conversions, VectorsDropOrAddZ) {
    EXPECT_EQ(Vector2Extension::ToVector2(engine::Vector3{1, 2, 3}), (engine::Vector2{1, 2}));
    EXPECT_EQ(Vector2Extension::ToVector3(engine::Vector2{4, 5}), (engine::Vector3{4, 5, 0}));
}

TEST(Conversions, NormalizingIsNotClamped) {
    EXPECT_FLOAT_EQ(FloatExtension::Normalize01(5, 0, 10), 0.5f);
    EXPECT_FLOAT_EQ(FloatExtension::Normalize01(15, 0, 10), 1.5f);
    // The input lies below the lower bound: (-2 - 2) / (6 - 2) = -1. The reverse direction two
    // lines on is 10 + 0.25 * (30 - 10) = 15.
    EXPECT_FLOAT_EQ(FloatExtension::Normalize01(-2, 2, 6), -1.0f);
    EXPECT_FLOAT_EQ(FloatExtension::NormalizeFrom01(0.25f, 10, 30), 15.0f);
    EXPECT_FLOAT_EQ(FloatExtension::NormalizeFrom01(2.0f, 0, 10), 20.0f);
    // Callers must keep the bounds apart. Here (1 - 3) / 0 yields an infinity and no exception, so
    // a bad value would travel on silently.
    EXPECT_FALSE(std::isfinite(FloatExtension::Normalize01(1, 3, 3))) << "equal bounds divide by 0";
}

TEST(Conversions, SmallOnes) {
    EXPECT_EQ(BoolExtension::ToInt(true), 1);
    EXPECT_EQ(BoolExtension::ToInt(false), 0);

    const engine::Color tinted =
        ColorExtension::GetWithAlpha(engine::Color{0.1f, 0.2f, 0.3f, 1}, 0.4f);
    EXPECT_EQ(tinted, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));

    // The same check covers numbers, strings, vectors and references, where an empty Ref counts as
    // the default.
    EXPECT_TRUE(GenericExtensions::IsDefault(0));
    EXPECT_FALSE(GenericExtensions::IsDefault(3));
    EXPECT_TRUE(GenericExtensions::IsDefault(std::string{}));
    EXPECT_FALSE(GenericExtensions::IsDefault(std::string{"x"}));
    EXPECT_TRUE(GenericExtensions::IsDefault(engine::Vector3{0.0f}));
    EXPECT_TRUE(GenericExtensions::IsDefault(engine::Ref<engine::Transform>{}));
}

}  // namespace

namespace {
// The smallest colour target: it keeps what SetColor is given, so a test can see all four channels
// after a call.
struct Swatch : engine::IColorTarget {
    engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};
}  // namespace

TEST(Conversions, SetAlphaChangesOnlyTheOpacityOfAGraphic) {
    Swatch graphic;
    DrawableExtension::SetAlpha(graphic, 0.25f);
    EXPECT_EQ(graphic.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    // Going back up to 1 shows that the red, green and blue values were not scaled by the earlier
    // 0.25.
    DrawableExtension::SetAlpha(graphic, 1.0f);
    EXPECT_EQ(graphic.color, (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
}
