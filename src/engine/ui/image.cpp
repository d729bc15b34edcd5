/*
 * Turns an image into triangles for the screen batch and can size its element to the sprite.
 * Populate picks the picture or texture, then adds one quad for a simple image, a cut quad for a
 * horizontal or vertical fill, or a fan of triangles for a radial one. Filling crops the picture
 * instead of squeezing it, because texture coordinates are cut by the same fraction as the
 * rectangle.
 */
#include "engine/ui/image.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/asset_database.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from the centre of `r` at `angle` (radians, counter-clockwise from +x) leaves it.
Vector2 EdgePoint(const Rect& r, float angle) {
    const Vector2 c = r.center();
    const Vector2 d(std::cos(angle), std::sin(angle));
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The ray leaves through whichever side it meets first, hence the smaller distance. A
    // direction almost parallel to a pair of sides skips them, which avoids dividing by nearly
    // zero.
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, hw / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, hh / std::abs(d.y));
    return c + d * t;
}

// A wedge of the rectangle from the fill origin, as a fan around the centre. Corners inside the
// wedge are points of it, so the outline stays exact.
void AddRadial(ScreenBatch& batch, const Rect& r, float fill, int origin, bool clockwise,
               const Color& color) {
    const float start = (-90.0f + 90.0f * static_cast<float>(std::clamp(origin, 0, 3))) * kPi /
                        180.0f;  // bottom, right, top, left
    const float sweep = fill * 2.0f * kPi;
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> steps{0.0f};
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float corners[] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                             std::atan2(-hh, hw)};
    for (float corner : corners) {
        // Turns a corner's angle into the distance travelled from the start in the fill direction,
        // from 0 up to a full turn; fmod keeps the sign, so negatives are shifted. For a square
        // filled clockwise from the bottom, the bottom-left corner is at 45 degrees, top-left at
        // 135, top-right at 225 and bottom-right at 315. A fill of 0.5 sweeps 180 degrees and
        // takes in the first two.
        float s = std::fmod((corner - start) * dir, 2.0f * kPi);
        if (s < 0.0f) s += 2.0f * kPi;
        // The bounds are strict because the start and the end of the sweep are in the list anyway.
        if (s > 0.0f && s < sweep) steps.push_back(s);
    }
    steps.push_back(sweep);
    // The corners come in a fixed order, but the fan joins neighbours, so they must be sorted
    // along the sweep.
    std::sort(steps.begin(), steps.end());
    const auto uvOf = [&](Vector2 p) {
        return Vector2((p.x - r.x) / r.width, (p.y - r.y) / r.height);
    };
    const Vector2 c = r.center();
    const std::uint32_t centre = batch.AddVertex(c, uvOf(c), color);
    std::uint32_t prev = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Vector2 p = EdgePoint(r, start + dir * steps[i]);
        const std::uint32_t v = batch.AddVertex(p, uvOf(p), color);
        if (i > 0) {
            // Swapping the two outer points keeps the triangles counter-clockwise (y up) for
            // either fill direction.
            if (clockwise) {
                batch.AddTriangle(centre, v, prev);
            } else {
                batch.AddTriangle(centre, prev, v);
            }
        }
        prev = v;
    }
}

}  // namespace

void Image::Populate(ScreenBatch& batch, const Rect& r, float alpha, float) {
    // This also keeps the radial fill from dividing by a zero width or height when it works out
    // texture coordinates.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Color c = color;
    c.a *= alpha;
    // A clear image (a touch surface over the whole screen) still catches the pointer but shows
    // nothing: blending it would cost every pixel it covers for no change.
    if (c.a <= 0.0f) return;
    if (sprite && sprite->picture) {
        batch.Use(sprite->picture);
    } else {
        batch.Use(sprite ? sprite->texture : std::string());
    }
    if (type == ImageType::Simple) {
        batch.AddQuad(r.min(), r.max(), {0.0f, 0.0f}, {1.0f, 1.0f}, c);
        return;
    }
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) {
                // With a fill of 0.25 on a rectangle 200 wide at x 0, the quad runs from 150 to
                // 200 and shows the picture from 0.75 to 1.
                batch.AddQuad({r.x + r.width * (1.0f - fill), r.y}, r.max(), {1.0f - fill, 0.0f},
                              {1.0f, 1.0f}, c);
            } else {
                batch.AddQuad(r.min(), {r.x + r.width * fill, r.y + r.height}, {0.0f, 0.0f},
                              {fill, 1.0f}, c);
            }
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1) {
                batch.AddQuad({r.x, r.y + r.height * (1.0f - fill)}, r.max(), {0.0f, 1.0f - fill},
                              {1.0f, 1.0f}, c);
            } else {
                batch.AddQuad(r.min(), {r.x + r.width, r.y + r.height * fill}, {0.0f, 0.0f},
                              {1.0f, fill}, c);
            }
            break;
        case FillMethod::Radial360:
            AddRadial(batch, r, fill, fillOrigin, fillClockwise, c);
            break;
    }
}

void Image::SetNativeSize() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !sprite) return;
    if (sprite->picture) {
        // With both anchors at one point the anchor box is empty, so sizeDelta alone gives the
        // size, in layout units that the canvas scale still multiplies.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = sprite->rectSize;
        return;
    }
    if (sprite->texture.empty()) return;
    const std::string normalized = AssetDatabase::Normalize(sprite->texture);
    if (normalized.empty()) {
        log::Error("sprite texture \"{}\" is not a path inside the assets folder", sprite->texture);
        return;
    }
    const std::filesystem::path file = world().options().assetsRoot / normalized;
    int w = 0, h = 0, comp = 0;
    // stbi_info reads the dimensions without decoding the pixels. The rectangle is changed only
    // after this succeeds.
    if (!stbi_info(file.c_str(), &w, &h, &comp)) {
        log::Error("cannot read the size of sprite texture {}", file.string());
        return;
    }
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vector2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace engine::ui
