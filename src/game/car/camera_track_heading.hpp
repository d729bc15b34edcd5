#pragma once
// Sits on the level's follow camera and keeps it behind the road rather than behind world +z: each
// frame it hands the rig the heading of the followed car's line (its spawn point's path) a little
// ahead of where the car is along it. Only the car's place counts, never its rotation, so a car
// that spins or tumbles does not swing the camera; the rig eases between headings. Without a
// line (or a rig in its Heading space) nothing changes.
//
//   {"type": "CameraTrackHeading", "lookAhead": 6}

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/path/track_path.hpp"
#include "engine/rig/follow_camera.hpp"

class CameraTrackHeading : public engine::Behaviour {
public:
    // The follow camera on the same object, found when created.
    engine::Ref<engine::FollowCamera> virtualCamera;
    // Metres along the line past the car's place that the heading is taken towards, so the
    // camera starts into a bend a little before the car does.
    float lookAhead = 6.0f;

    // The line's heading (degrees about world up from +z) at the point nearest to `position`,
    // looking `lookAhead` further along; false when the line has fewer than two points.
    static bool HeadingAlong(const std::vector<engine::Vector3>& line,
                             const engine::Vector3& position, float lookAhead, float& heading);

    void Awake() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("lookAhead", lookAhead);
    }
};
