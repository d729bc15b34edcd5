/*
 * Projects the followed car onto its spawn point's path each frame and turns the stretch of path
 * just ahead into a heading for the camera rig. The geometry sits in a static function that works
 * on bare points in the horizontal plane, so heights play no part. Whenever a link from rig to car
 * to path is missing, the rig keeps the heading it had.
 */
#include "game/car/camera_track_heading.hpp"

#include <cmath>
#include <limits>

#include "engine/core/transform.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/spawn.hpp"

namespace {

float Flat(const engine::Vector3& v, float& x, float& z) {
    x = v.x;
    z = v.z;
    return std::sqrt(x * x + z * z);
}

}  // namespace

bool CameraTrackHeading::HeadingAlong(const std::vector<engine::Vector3>& line,
                                      const engine::Vector3& position, float lookAhead,
                                      float& heading) {
    if (line.size() < 2) return false;
    // The nearest point on the line, seen from above, as a distance along it.
    float best = std::numeric_limits<float>::max(), along = 0.0f, walked = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        float dx, dz;
        const float length = Flat(line[i + 1] - line[i], dx, dz);
        float t = 0.0f;
        if (length > 1e-6f) {
            // Share of this stretch at the car's foot point, clamped below so that a car beside or
            // beyond it maps to an end.
            t = ((position.x - line[i].x) * dx + (position.z - line[i].z) * dz) / (length * length);
            t = std::fmin(1.0f, std::fmax(0.0f, t));
        }
        const float px = line[i].x + dx * t - position.x, pz = line[i].z + dz * t - position.z;
        const float d = px * px + pz * pz;
        if (d < best) {
            best = d;
            along = walked + length * t;
        }
        walked += length;
    }
    // From there to lookAhead further on (the last stretch's heading at the end of the line).
    auto pointAt = [&line](float s) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            float dx, dz;
            const float length = Flat(line[i + 1] - line[i], dx, dz);
            if (s <= length || i + 2 == line.size()) {
                const float t = length > 1e-6f ? s / length : 0.0f;
                return engine::Vector3(line[i].x + dx * t, 0.0f, line[i].z + dz * t);
            }
            s -= length;
        }
        return line.back();
    };
    float from = along, to = std::fmin(along + std::fmax(lookAhead, 0.1f), walked);
    // At the end of the line there is nothing left ahead, so the start moves back: on a 50 m line
    // a car at 50 is measured from 49.9 to 50.
    if (to - from < 0.1f) from = std::fmax(0.0f, to - 0.1f);
    const engine::Vector3 a = pointAt(from), b = pointAt(to);
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx * dx + dz * dz < 1e-8f) return false;
    // With x first, +z gives 0 degrees and +x gives 90.
    heading = std::atan2(dx, dz) * engine::kRad2Deg;
    return true;
}

void CameraTrackHeading::Awake() {
    if (!virtualCamera) virtualCamera = GetComponent<engine::FollowCamera>();
}

void CameraTrackHeading::Update() {
    engine::FollowCamera* rig = virtualCamera.get();
    if (!rig) return;
    const engine::Transform* follow = rig->Follow.get();
    if (!follow) return;
    // Followed anew each frame, so a change of target, spawn point or path takes effect at once.
    const CarController* car = follow->gameObject().GetComponentInParent<CarController>();
    const Spawn* spawn = car ? car->SpawnPoint.get() : nullptr;
    const engine::TrackPath* line = spawn ? spawn->AssignedPath.get() : nullptr;
    if (!line) return;
    float heading = 0.0f;
    if (HeadingAlong(line->GetPoints(), follow->position(), lookAhead, heading))
        rig->SetHeading(heading);
}
