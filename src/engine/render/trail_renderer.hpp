#pragma once
// A ribbon left behind a moving object: a point is laid wherever the object has moved at least
// minVertexDistance from the last one, and each point fades out (colour and width from start to
// end) over `time` seconds of game time. Points stay where they were laid in the world. With
// autodestruct the object removes itself once its ribbon has faded away.
//
//   {"type": "TrailRenderer", "time": 2, "startWidth": 0.3, "endWidth": 0.1,
//    "endColor": [0.2, 0.2, 0.2, 0], "alignment": "Flat"}

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"

namespace engine {

// View: the ribbon turns to face the camera. Flat: it lies flat, across its path and along the
// ground, like a skid mark.
enum class TrailAlignment { View, Flat };

template <>
struct EnumNames<TrailAlignment> {
    static constexpr std::array names{std::pair{std::string_view("View"), TrailAlignment::View},
                                      std::pair{std::string_view("Flat"), TrailAlignment::Flat}};
};

class TrailRenderer : public Component {
public:
    using Point = TrailPoint;

    float time = 1.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;
    bool autodestruct = false;
    TrailAlignment alignment = TrailAlignment::View;
    std::shared_ptr<Material> material;

    // Laid points, oldest first. The ribbon runs from the oldest through the newest to where the
    // object is now, while it emits.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }
    // 0 for a point laid just now, 1 for one about to go.
    float AgeFraction(const Point& p, double now) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("time", time);
        v.Field("minVertexDistance", minVertexDistance);
        v.Field("startWidth", startWidth);
        v.Field("endWidth", endWidth);
        v.Field("startColor", startColor);
        v.Field("endColor", endColor);
        v.Field("emitting", emitting);
        v.Field("autodestruct", autodestruct);
        v.Field("alignment", alignment);
        v.Field("material", material);
    }

private:
    std::vector<Point> points_;
    bool hadPoints_ = false;
};

}  // namespace engine
