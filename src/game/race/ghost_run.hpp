#pragma once
// The player's fastest finish of one level: the car's pose sampled at a fixed interval of race
// time from the level start, and the finish time. Kept in a file of its own beside the saves,
// "ghost_<level>.json":
//
//   {"ghost": 1, "level": "level_03", "finishTime": 41.2, "interval": 0.2,
//    "poses": [[x, y, z, qx, qy, qz, qw], ...]}
//
// The file is outside input: a damaged one, or one of another level, is refused with the reason.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/math/mathf.hpp"

class GhostRun {
public:
    static constexpr int kFormat = 1;
    // More than an hour of samples at the slowest rate never belongs to a level.
    static constexpr size_t kMaxPoses = 100000;

    struct Pose {
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    std::string level;
    float finishTime = 0.0f;
    float interval = 0.2f;
    std::vector<Pose> poses;

    // The pose `t` seconds after the level start, between the two samples around it; the first
    // before the start, the last after the finish. Identity with no samples.
    Pose PoseAt(float t) const;

    engine::Json ToJson() const;
    // Empty, with the reason in `error`, for anything but a ghost of `expectedLevel`.
    static std::optional<GhostRun> FromJson(const engine::Json& json,
                                            const std::string& expectedLevel, std::string& error);
    // Reads and checks the file within the file limits; empty with the reason when missing or
    // refused (`missing` tells the two apart).
    static std::optional<GhostRun> Load(const std::filesystem::path& file,
                                        const std::string& expectedLevel, std::string& error,
                                        bool& missing);
    // Replaces the file in one step, as the saves are written; throws std::system_error.
    void Save(const std::filesystem::path& file) const;

    // "ghost_level_03.json"
    static std::string FileNameFor(const std::string& level);
};
