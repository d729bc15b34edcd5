/*
 * Turns a recorded run into JSON and back, and gives the pose at a moment of it. Load reads and
 * parses the text and hands it to FromJson, which fills a local run and returns it only once the
 * checks have passed, so a caller gets a whole run or none. Save writes what ToJson builds, in the
 * layout FromJson expects. PoseAt relies on even spacing: pose i stands for i * interval seconds.
 */
#include "game/race/ghost_run.hpp"

#include <cmath>
#include <system_error>

#include "game/progress/save_file.hpp"

namespace {

constexpr float kFar = 1e5f;  // no track reaches further from its origin

// Writes `out` only on success. The limit bounds the magnitude, so negative values pass and the
// sign is left to the caller.
bool Finite(const engine::Json& v, float limit, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > limit) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

std::string GhostRun::FileNameFor(const std::string& level) {
    return "ghost_" + level + ".json";
}

GhostRun::Pose GhostRun::PoseAt(float t) const {
    if (poses.empty()) return {};
    // The negated comparison also catches a NaN time, which must not reach the cast to an index
    // below; the interval test guards the division.
    if (!(t > 0.0f) || interval <= 0.0f) return poses.front();
    // With an interval of 0.2 and t = 0.5, `at` is 2.5: i is 2, f is 0.5, and the result lies
    // halfway between poses 2 and 3.
    const float at = t / interval;
    const size_t i = static_cast<size_t>(at);
    if (i + 1 >= poses.size()) return poses.back();
    const float f = at - static_cast<float>(i);
    const Pose& a = poses[i];
    const Pose& b = poses[i + 1];
    return Pose{glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f)};
}

engine::Json GhostRun::ToJson() const {
    engine::Json list = engine::Json::array();
    for (const Pose& p : poses) {
        list.push_back(engine::Json::array({p.position.x, p.position.y, p.position.z, p.rotation.x,
                                            p.rotation.y, p.rotation.z, p.rotation.w}));
    }
    return engine::Json{{"ghost", kFormat},
                        {"level", level},
                        {"finishTime", finishTime},
                        {"interval", interval},
                        {"poses", std::move(list)}};
}

std::optional<GhostRun> GhostRun::FromJson(const engine::Json& json,
                                           const std::string& expectedLevel, std::string& error) {
    auto fail = [&](std::string what) {
        error = std::move(what);
        return std::nullopt;
    };
    if (!json.is_object()) return fail("not a ghost: the file is not a JSON object");
    const auto format = json.find("ghost");
    // The integer test has to come before get, so that a string or a fraction is refused here and
    // not converted.
    if (format == json.end() || !format->is_number_integer() || format->get<long long>() != kFormat)
        return fail("not a ghost of this game (no \"ghost\": 1)");
    GhostRun run;
    const auto level = json.find("level");
    if (level == json.end() || !level->is_string()) return fail("no \"level\"");
    run.level = level->get<std::string>();
    // The name comes from the file, so at most 64 characters of it go into the message.
    if (run.level != expectedLevel)
        return fail("the ghost of \"" + run.level.substr(0, 64) + "\", not of \"" + expectedLevel +
                    "\"");
    const auto finish = json.find("finishTime");
    // Finite lets zero and negative values through, hence the extra test.
    if (finish == json.end() || !Finite(*finish, 3600.0f, run.finishTime) || run.finishTime <= 0.0f)
        return fail("\"finishTime\" must be seconds from 0 to 3600");
    const auto interval = json.find("interval");
    // The lower bound keeps the division below, and later the one in PoseAt, away from zero.
    if (interval == json.end() || !Finite(*interval, 1.0f, run.interval) || run.interval < 0.01f)
        return fail("\"interval\" must be seconds from 0.01 to 1");
    const auto poses = json.find("poses");
    if (poses == json.end() || !poses->is_array() || poses->empty())
        return fail("\"poses\" must be a list of poses");
    // A finish time of 41.2 at an interval of 0.2 allows about 206 + 2 = 208 poses. Checking the
    // count first also bounds the reserve that follows.
    if (poses->size() > kMaxPoses ||
        static_cast<double>(poses->size()) > run.finishTime / run.interval + 2.0)
        return fail("more poses than the finish time holds");
    run.poses.reserve(poses->size());
    for (size_t i = 0; i < poses->size(); ++i) {
        const engine::Json& p = (*poses)[i];
        float v[7];
        bool ok = p.is_array() && p.size() == 7;
        // Stops at the first bad number; the rest of v then stays unset, which is harmless because
        // the pose is refused before v is read.
        for (size_t k = 0; ok && k < 7; ++k)
            ok = Finite(p[k], k < 3 ? kFar : 2.0f, v[k]);
        if (!ok)
            return fail("pose " + std::to_string(i) +
                        " must be [x, y, z, qx, qy, qz, qw] in reach");
        // The constructor takes w first, while the file stores it last, in v[6].
        engine::Quaternion q{v[6], v[3], v[4], v[5]};
        const float length = glm::length(q);
        // Allows for rounding in the stored numbers; the division below then restores unit length,
        // which the slerp in PoseAt needs.
        if (std::abs(length - 1.0f) > 0.01f)
            return fail("pose " + std::to_string(i) +
                        " has no rotation (its quaternion is not of "
                        "length 1)");
        run.poses.push_back(Pose{{v[0], v[1], v[2]}, q / length});
    }
    return run;
}

std::optional<GhostRun> GhostRun::Load(const std::filesystem::path& file,
                                       const std::string& expectedLevel, std::string& error,
                                       bool& missing) {
    std::error_code ec;
    // With `ec` given, a failed lookup does not throw but counts as missing.
    missing = !std::filesystem::exists(file, ec);
    if (missing) {
        error = "no ghost yet";
        return std::nullopt;
    }
    // Failures while reading or parsing end as text in `error`, not as exceptions for the caller;
    // FromJson sets its own reason.
    try {
        const std::string text = SaveFile::ReadAll(file);
        return FromJson(engine::ParseJson(text), expectedLevel, error);
    } catch (const engine::JsonError& e) {
        error = e.pointer.empty() ? e.message : e.pointer + ": " + e.message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

void GhostRun::Save(const std::filesystem::path& file) const {
    SaveFile::WriteAtomically(file, ToJson().dump());
}
