// What canvases draw (filled images, group alpha, text) and the graphics' colour interfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "ui_test_support.hpp"

namespace {

using engine::ScreenBatch;
using engine::Vector2;

// Starts inside out, so the first vertex replaces both corners. An empty batch leaves it that way,
// with max - min at -2e9, so check that something was drawn before taking a size from it.
struct Bounds {
    Vector2 min{1e9f}, max{-1e9f};
};
Bounds BoundsOf(const ScreenBatch& b) {
    Bounds out;
    for (const auto& v : b.vertices) {
        out.min = glm::min(out.min, Vector2(v.position));
        out.max = glm::max(out.max, Vector2(v.position));
    }
    return out;
}
// Sums the triangles' areas without regard to winding, so overlapping triangles count twice. A 50
// x 200 strip made of two triangles gives 5000 + 5000 = 10000.
float Area(const ScreenBatch& b) {
    float area = 0.0f;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap round to a huge
    // number on an empty batch. A leftover index or two at the end is ignored.
    for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
        const Vector2 p0(b.vertices[b.indices[i]].position);
        const Vector2 p1(b.vertices[b.indices[i + 1]].position);
        const Vector2 p2(b.vertices[b.indices[i + 2]].position);
        // Half the cross product of two edges is the signed area of the triangle; abs drops the
        // sign that the winding gives it.
        area += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
    return area;
}

// A canvas with one 200 x 200 image whose lower-left corner is at the origin, so expected
// coordinates can be read straight off the fill fraction: a quarter of the width is 50.
class UiCanvasDrawing : public uitest::UiWorld {
protected:
    UiCanvasDrawing() : canvas_(AddCanvas("Canvas")) {
        engine::GameObject& go = AddRect(canvas_.gameObject(), "Bar", {0, 0}, {0, 0}, {200, 200},
                                         {100, 100});  // 0..200 on both axes
        image_ = go.AddComponent<engine::ui::Image>();
    }
    // Redraws the canvas from scratch into the shared batch_ and returns a reference to it. A
    // reference kept from an earlier call shows the newest drawing, so read what you need before
    // drawing again.
    const ScreenBatch& Draw() {
        batch_.Clear();
        canvas_.DrawScreen(batch_);
        return batch_;
    }
    engine::ui::Canvas& canvas_;
    engine::ui::Image* image_;
    ScreenBatch batch_;
};

// Bounds and area are checked together because neither is enough alone: a wrong radial wedge can
// span the right box, and a strip of the right size can sit at the wrong end.
TEST_F(UiCanvasDrawing, FilledImagesDrawTheirPartOfTheRectangle) {
    struct Case {
        const char* what;
        engine::ui::FillMethod method;
        int origin;
        float amount;
        Bounds want;
        float area;
    };
    using M = engine::ui::FillMethod;
    // Origin 0 is the left, or the bottom for vertical and radial fills; origin 1 is the opposite
    // side, and for radial fills 2 is the top. Y grows upwards, so 0.75 from the bottom covers y 0
    // to 150, and 200 * 150 = 30000. An amount of 1.5 must give the same result as 1.
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, 0, 0.25f, {{0, 0}, {50, 200}}, 10000},
        {"horizontal from the right", M::Horizontal, 1, 0.25f, {{150, 0}, {200, 200}}, 10000},
        {"vertical from the bottom", M::Vertical, 0, 0.75f, {{0, 0}, {200, 150}}, 30000},
        {"vertical from the top", M::Vertical, 1, 0.5f, {{0, 100}, {200, 200}}, 20000},
        {"radial half from the bottom, clockwise: the left half",
         M::Radial360,
         0,
         0.5f,
         {{0, 0}, {100, 200}},
         20000},
        {"radial quarter from the top, clockwise: the upper-right quarter",
         M::Radial360,
         2,
         0.25f,
         {{100, 100}, {200, 200}},
         10000},
        {"radial whole turn", M::Radial360, 0, 1.0f, {{0, 0}, {200, 200}}, 40000},
        {"more than full is full", M::Horizontal, 0, 1.5f, {{0, 0}, {200, 200}}, 40000},
    };
    image_->type = engine::ui::ImageType::Filled;
    for (const Case& c : cases) {
        image_->fillMethod = c.method;
        image_->fillOrigin = c.origin;
        image_->fillAmount = c.amount;
        const ScreenBatch& b = Draw();
        // Measured again for each case, since b refers to the batch that the next Draw() will
        // clear and refill.
        const Bounds got = BoundsOf(b);
        EXPECT_NEAR(got.min.x, c.want.min.x, 0.01f) << c.what;
        EXPECT_NEAR(got.min.y, c.want.min.y, 0.01f) << c.what;
        EXPECT_NEAR(got.max.x, c.want.max.x, 0.01f) << c.what;
        EXPECT_NEAR(got.max.y, c.want.max.y, 0.01f) << c.what;
        EXPECT_NEAR(Area(b), c.area, 1.0f) << c.what;
    }
    // The image still has the horizontal fill of the last case. An amount of zero must leave out
    // the geometry altogether, not emit triangles of no width.
    image_->fillAmount = 0.0f;
    EXPECT_TRUE(Draw().indices.empty());
}

// The fill method and origin stay at their defaults here, and the expected u range is that of a
// fill growing from the left.
TEST_F(UiCanvasDrawing, TheFilledPartShowsTheMatchingPartOfTheSprite) {
    image_->sprite = std::make_shared<engine::Sprite>();
    image_->sprite->texture = "textures/bar.png";
    image_->type = engine::ui::ImageType::Filled;
    image_->fillAmount = 0.25f;
    const ScreenBatch& b = Draw();
    // Asserted, not just expected, because the next line indexes runs[0]. The single image must
    // come out as one run carrying the sprite's texture path.
    ASSERT_EQ(b.runs.size(), 1u);
    EXPECT_EQ(b.runs[0].texture, "textures/bar.png");
    // The largest u is the one at the cut edge. A quarter fill must stop at u = 0.25; the whole
    // picture squeezed into the narrow strip would reach 1.
    float maxU = 0.0f;
    for (const auto& v : b.vertices)
        maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.25f);  // the picture is cut, not squeezed
}

// The drawn alpha is the image's own times that of each group from its object upwards: 0.8 * 0.5 *
// 0.5 = 0.2. The colour channels are not multiplied, so green stays 0.5.
TEST_F(UiCanvasDrawing, NestedGroupsMultiplyTheirAlphaIntoTheColour) {
    image_->color = {1.0f, 0.5f, 0.25f, 0.8f};
    canvas_.gameObject().AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    // This group sits on the image's own object, which shows that a group affects graphics beside
    // it and not only those on child objects.
    auto* inner = image_->gameObject().AddComponent<engine::ui::CanvasGroup>();
    inner->alpha = 0.5f;
    const ScreenBatch& b = Draw();
    ASSERT_FALSE(b.vertices.empty());
    EXPECT_FLOAT_EQ(b.vertices[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(b.vertices[0].color.g, 0.5f);
    // AlphaOf covers the groups alone, 0.5 * 0.5 = 0.25, without the 0.8 from the image's colour.
    EXPECT_FLOAT_EQ(engine::ui::CanvasGroup::AlphaOf(image_->gameObject()), 0.25f);
    inner->alpha = 0.0f;  // invisible: nothing to draw
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(UiCanvasDrawing, AClearImageDrawsNothingWhateverItsGroups) {
    image_->color = {1.0f, 1.0f, 1.0f, 0.0f};
    EXPECT_TRUE(Draw().indices.empty());
    canvas_.gameObject().AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    EXPECT_TRUE(Draw().indices.empty());
    // With the group at 0.5 the result is 0.005, and it is still drawn: only an alpha of zero
    // skips the image. Six indices are the two triangles of one rectangle.
    image_->color.a = 0.01f;  // faint, but there
    EXPECT_EQ(Draw().indices.size(), 6u);
}

// Images fade through IColorTarget and groups through IAlphaTarget. Both are checked part-way,
// after 15 frames, and again after 45, when the fades must have landed exactly on zero.
TEST_F(UiCanvasDrawing, FadeTweensWorkOnImagesAndCanvasGroups) {
    world().AddSystem(std::make_unique<engine::tween::TweenSystem>());
    auto* group = canvas_.gameObject().AddComponent<engine::ui::CanvasGroup>();
    // The cast names the interface, so this call goes through the colour target and the next one
    // through the alpha target.
    engine::tween::Fade(static_cast<engine::IColorTarget&>(*image_), 0.0f, 0.5f);
    engine::tween::Fade(static_cast<engine::IAlphaTarget&>(*group), 0.0f, 0.5f);
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_GT(image_->color.a, 0.0f);
    EXPECT_LT(image_->color.a, 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(image_->color.a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(image_->color.r, 1.0f);  // only the alpha fades
}

// The sides differ, 37 and 21, so a swapped width and height would be noticed. The picture is a
// real file on disk, since the size has to come from its pixels and not from the sprite's data.
TEST_F(UiCanvasDrawing, SetNativeSizeTakesThePicturesPixels) {
    engine::Image png;
    png.width = 37;
    png.height = 21;
    // Four bytes a pixel, all 255: opaque white.
    png.rgba.assign(37 * 21 * 4, 255);
    std::string error;
    // The folder must exist before the picture is written into it, and the picture before
    // SetNativeSize() needs it.
    std::filesystem::create_directories(dir_ / "textures");
    ASSERT_TRUE(png.WritePng(dir_ / "textures" / "icon.png", error)) << error;
    WriteAsset("sprites/icon.json", R"({"type": "Sprite", "texture": "textures/icon.png"})");
    image_->sprite = world().assets().Load<engine::Sprite>("assets/sprites/icon.json");
    image_->SetNativeSize();
    auto* rt = image_->GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(rt->sizeDelta, Vector2(37, 21));

    // A missing picture is logged and changes nothing.
    image_->sprite = std::make_shared<engine::Sprite>();
    image_->sprite->texture = "textures/missing.png";
    // Created just before the call, so the count of one error belongs to the missing picture and
    // not to the earlier steps.
    engine::log::Capture capture;
    image_->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta, Vector2(37, 21));
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
}

// ---- text

class UiFont : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the font file is read a single time. The tests therefore
    // share font_ and the atlases it holds: do not assume that a size is being baked for the first
    // time.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(font_.Load(
            std::filesystem::path(SPRINGSHOT_ASSETS) / "fonts" / "DejaVuSans.ttf", error))
            << error;
    }
    static engine::Font font_;
};
engine::Font UiFont::font_;

// A broken sequence gives one U+FFFD and decoding goes on with the next byte that can start a
// character, so "\xD0" followed by "A" still yields the A.
TEST_F(UiFont, Utf8DecodesAndBrokenBytesNeverStopTheText) {
    struct Case {
        std::string text;
        std::vector<char32_t> want;
    };
    // Worked through for é: 0xC3 gives the bits 3 and 0xA9 the bits 0x29, so 3 * 64 + 41 = 233 =
    // 0xE9. The "\xD0" "A" literal is in two pieces because A is a hex digit and would otherwise
    // join the escape.
    const Case cases[] = {
        {"Ab", {U'A', U'b'}},
        {"\xC3\xA9", {0xE9}},                  // é
        {"\xD0\x9F\xD1\x80", {0x41F, 0x440}},  // Пр
        {"\xE2\x80\xA6", {0x2026}},            // …
        {"\xF0\x9F\x98\x80", {0x1F600}},       // four bytes
        {"\xD0", {0xFFFD}},                    // cut short
        {"\xD0"
         "A",
         {0xFFFD, U'A'}},           // not a continuation
        {"\x80z", {0xFFFD, U'z'}},  // stray continuation
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // There is no increment: NextCodepoint moves i itself. It has to advance on every call,
        // broken bytes included, or this loop would never end.
        for (size_t i = 0; i < c.text.size();)
            got.push_back(engine::Font::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST_F(UiFont, TheAtlasHoldsLatinLatin1AndCyrillic) {
    const engine::Font::Atlas* atlas = font_.AtlasFor(32);
    ASSERT_NE(atlas, nullptr);
    for (char32_t c : {U'A', U'z', char32_t(0xE9), char32_t(0x153), char32_t(0x416),
                       char32_t(0x44F), char32_t(0x2014)}) {
        EXPECT_TRUE(engine::Font::HasGlyph(*atlas, c)) << static_cast<unsigned>(c);
        EXPECT_GT(engine::Font::Advance(*atlas, c), 0.0f) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(engine::Font::HasGlyph(*atlas, 0x4E2D));  // CJK is not baked
    std::vector<engine::Font::Quad> quads;
    // Twelve bytes but six letters, so the six quads show that layout goes by character and not by
    // byte.
    font_.Layout(*atlas, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 0, 0, &quads);
    EXPECT_EQ(quads.size(), 6u);  // Привет
    // Some coverage was drawn into the atlas.
    EXPECT_GT(std::count_if(atlas->coverage.begin(), atlas->coverage.end(),
                            [](std::uint8_t v) { return v > 128; }),
              1000);
}

// An atlas is as tall as its glyphs reach, not the whole square: the larger sizes left most of
// it blank, in memory twice (here and on the GPU).
TEST_F(UiFont, AnAtlasEndsUnderItsLowestGlyph) {
    for (int size : {12, 32, 72, 150}) {
        const engine::Font::Atlas* atlas = font_.AtlasFor(size);
        ASSERT_NE(atlas, nullptr);
        // Coverage is one byte per pixel, row after row. The pointer arithmetic on the last rows
        // below relies on this size.
        ASSERT_EQ(atlas->coverage.size(), static_cast<size_t>(atlas->width) * atlas->height);
        EXPECT_LE(atlas->height, atlas->width) << size;
        // The last few rows hold glyph pixels.
        const size_t tail = static_cast<size_t>(atlas->width) * 3;
        // One inked pixel anywhere in the bottom three rows is enough. An atlas with a blank lower
        // part would have none there.
        EXPECT_TRUE(std::any_of(atlas->coverage.end() - static_cast<std::ptrdiff_t>(tail),
                                atlas->coverage.end(), [](std::uint8_t c) { return c > 0; }))
            << size;
        // Every glyph still maps inside the atlas.
        std::vector<engine::Font::Quad> quads;
        // The sample has letters that hang below the baseline (g, j), Cyrillic Ж and я, and a long
        // dash. Texture coordinates are fractions of the trimmed height, so one past 1 would point
        // below the atlas.
        font_.Layout(*atlas, "AZgj\xD0\x96\xD1\x8F\xE2\x80\x94", 0, 0, &quads);
        for (const engine::Font::Quad& q : quads) {
            EXPECT_GE(q.t0, 0.0f) << size;
            EXPECT_LE(q.t1, 1.0f) << size;
        }
    }
}

// Text that grows on screen asks for a new size every frame; a size nothing asks for any more is
// let go, and one still asked for stays as it is.
TEST_F(UiFont, AtlasesNoLongerAskedForAreLetGo) {
    // A weak pointer watches the atlas without keeping it alive. The raw pointer AtlasFor returns
    // does not own it either, so it must not be used after its size has gone unrequested for long.
    const std::weak_ptr<const engine::Font::Atlas> passing = font_.AtlasFor(40)->weak_from_this();
    const engine::Font::Atlas* kept = font_.AtlasFor(20);
    ASSERT_FALSE(passing.expired());
    for (int frame = 0; frame < 2000; ++frame) {
        // This call is both the check and the request that keeps size 20 alive; the same address
        // each time means the atlas was not baked anew. Size 40 is not requested during the loop.
        EXPECT_EQ(font_.AtlasFor(20), kept);
        font_.AtlasFor(24);
        font_.AtlasFor(12);
    }
    EXPECT_TRUE(passing.expired());
    // Asked for again, it is baked again.
    const engine::Font::Atlas* again = font_.AtlasFor(40);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(engine::Font::HasGlyph(*again, U'A'));
}

TEST_F(UiFont, LinesBreakAtNewlinesAndWrapBetweenWords) {
    const engine::Font::Atlas& atlas = *font_.AtlasFor(20);
    // Exactly as wide as "one two", so the first case also shows that a line which just fits is
    // not broken. The space at the break belongs to neither line.
    const float width = engine::ui::Text::LineWidth(atlas, "one two");
    using L = std::vector<std::string>;
    EXPECT_EQ(engine::ui::Text::BreakLines(atlas, "one two three", width, true),
              (L{"one two", "three"}));
    EXPECT_EQ(engine::ui::Text::BreakLines(atlas, "one two three", width, false),
              (L{"one two three"}));
    // The width of 1000 leaves only the newlines to break at; the empty line between them is kept,
    // as it takes up height.
    EXPECT_EQ(engine::ui::Text::BreakLines(atlas, "one\n\ntwo", 1000, true), (L{"one", "", "two"}));
    // A word wider than the line breaks between its characters, Cyrillic ones too.
    const std::string word = "\xD0\x94\xD0\x94\xD0\x94\xD0\x94";  // ДДДД
    // The width of two letters, which are four bytes. The break must fall between characters,
    // never inside one, or both halves would hold broken UTF-8.
    const float two = engine::ui::Text::LineWidth(atlas, "\xD0\x94\xD0\x94");
    EXPECT_EQ(engine::ui::Text::BreakLines(atlas, word, two, true),
              (L{"\xD0\x94\xD0\x94", "\xD0\x94\xD0\x94"}));
    for (const std::string& line :
         engine::ui::Text::BreakLines(atlas, "a fairly long sentence that must wrap", 90, true)) {
        EXPECT_LE(engine::ui::Text::LineWidth(atlas, line), 90.0f) << line;
    }
}

class UiTextDrawing : public uitest::UiWorld {};

TEST_F(UiTextDrawing, TextIsDrawnInsideItsRectangleByAlignment) {
    engine::ui::Canvas& canvas = AddCanvas("Canvas");
    engine::GameObject& go =
        AddRect(canvas.gameObject(), "Label", {0, 0}, {0, 0}, {300, 200}, {150, 100});
    auto* text = go.AddComponent<engine::ui::Text>();
    // Nine characters, but the space draws nothing, so eight glyphs with six indices each are
    // expected.
    text->text = "Hi \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    text->fontSize = 24;
    struct Case {
        engine::ui::TextAnchor anchor;
        bool left, right, top, bottom;  // hugs that edge
    };
    using A = engine::ui::TextAnchor;
    const Case cases[] = {{A::UpperLeft, true, false, true, false},
                          {A::MiddleCenter, false, false, false, false},
                          {A::LowerRight, false, true, false, true}};
    // Each flag is compared with the measured result, so false is a check too: centred text must
    // stay clear of all four edges. The top is near y = 200, as y grows upwards.
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        ScreenBatch batch;
        canvas.DrawScreen(batch);
        ASSERT_EQ(batch.indices.size(), 8u * 6u) << static_cast<int>(c.anchor);  // 8 glyphs
        ASSERT_EQ(batch.runs.size(), 1u);
        EXPECT_NE(batch.runs[0].atlas, nullptr);
        const Bounds b = BoundsOf(batch);
        EXPECT_GE(b.min.x, 0.0f);
        EXPECT_LE(b.max.x, 300.0f);
        EXPECT_GE(b.min.y, 0.0f);
        EXPECT_LE(b.max.y, 200.0f);
        EXPECT_EQ(b.min.x < 10.0f, c.left) << static_cast<int>(c.anchor);
        EXPECT_EQ(b.max.x > 290.0f, c.right) << static_cast<int>(c.anchor);
        EXPECT_EQ(b.max.y > 185.0f, c.top) << static_cast<int>(c.anchor);
        EXPECT_EQ(b.min.y < 15.0f, c.bottom) << static_cast<int>(c.anchor);
    }
}

// Text follows the local scale of the elements above it, as a popping panel does; a panel at
// scale 0 shows none of its text.
TEST_F(UiTextDrawing, TextScalesWithThePanelItSitsOn) {
    engine::ui::Canvas& canvas = AddCanvas("Canvas");
    engine::GameObject& panel =
        AddRect(canvas.gameObject(), "Panel", {0, 0}, {0, 0}, {300, 200}, {150, 100});
    // Stretched over the whole panel with no offset. Only the panel's scale is changed below, so
    // any change in text size has come down from the parent.
    engine::GameObject& label = AddRect(panel, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* text = label.AddComponent<engine::ui::Text>();
    text->text = "Go";
    text->fontSize = 40;
    // Sets the panel's scale, draws into a fresh batch and returns the height of what was drawn.
    auto heightAt = [&](float scale) {
        panel.transform().SetLocalScale(engine::Vector3(scale, scale, 1.0f));
        ScreenBatch batch;
        canvas.DrawScreen(batch);
        // Without this an empty batch would give the height of untouched Bounds, about -2e9,
        // instead of 0.
        if (batch.indices.empty()) return 0.0f;
        const Bounds b = BoundsOf(batch);
        return b.max.y - b.min.y;
    };
    const float full = heightAt(1.0f);
    ASSERT_GT(full, 0.0f);
    // Half the scale may give anything from 0.35 to 0.65 of the full height, so the check allows
    // for glyphs that do not shrink exactly in step.
    EXPECT_NEAR(heightAt(0.5f), full * 0.5f, full * 0.15f);
    EXPECT_EQ(heightAt(0.0f), 0.0f);
}

}  // namespace
