#include "game/levels/track.hpp"

#include <algorithm>
#include <cmath>

namespace levels {

namespace {

constexpr double kSteepest = 0.3;  // rise per unit of length
// Corner pads lie this much lower than the stretches they join.
constexpr double kPadSink = 0.01;
// The sea lies this far below where a falling car is lost: it is seen falling away, not landing.
constexpr double kSeaBelowFall = 3.0;

}  // namespace

Track::Track(const Json& description) {
    width_ = Number(description, "width", 6.0);
    Lay(description.value("track", Json::array()));
    fallDepth_ = Number(description, "fallDepth", 3);
}

void Track::Lay(const Json& track) {
    if (!track.is_array() || track.empty()) throw BuildError("\"track\" needs pieces");
    dvec3 at{0, 0, 0};
    double heading = 0, s = 0;
    bool afterGap = false;
    for (size_t i = 0; i < track.size(); ++i) {
        const Json& p = track[i];
        const std::string where = "track piece " + std::to_string(i + 1);
        if (!p.is_object()) throw BuildError(where + " is not an object");
        const double w = Number(p, "width", width_);
        if (p.contains("turn")) {
            const double angle = Number(p, "turn", 0);
            if (std::abs(heading + angle) > 35.0)
                throw BuildError(where + ": the track may turn at most 35 degrees off +z");
            // A disc as wide as the track under the joint closes the gap the two stretches leave
            // on the outside of the turn with a rounded corner, and lies inside them everywhere
            // else; a hair below them so that where it overlaps them they are drawn, not both.
            Piece pad;
            pad.name = "Corner " + std::to_string(i + 1);
            pad.corner = true;
            pad.position = at + dvec3(0, -kThickness / 2 - kPadSink, 0);
            pad.euler = {0, heading + angle / 2, 0};
            pad.scale = {w, kThickness / 2, w};
            // Only between two stretches of ground: beside a gap or a platform there is no
            // corner to round, and the disc would stick out over the gap.
            const bool after = !segments_.empty() && segments_.back().solid;
            const bool before =
                i + 1 < track.size() && track[i + 1].is_object() &&
                (track[i + 1].contains("straight") || track[i + 1].contains("ramp"));
            if (after && before) pieces_.push_back(pad);
            heading += angle;
            turns_.push_back({at, angle});
            continue;
        }
        Segment seg;
        seg.s0 = s;
        seg.start = at;
        seg.heading = heading;
        const dvec3 dir = Direction(heading);
        if (p.contains("straight")) {
            seg.length = Number(p, "straight", 0);
            Piece box;
            box.name = "Straight " + std::to_string(i + 1);
            box.position = at + dir * (seg.length / 2) + dvec3(0, -kThickness / 2, 0);
            box.euler = {0, heading, 0};
            box.scale = {w, kThickness, seg.length};
            box.fronted = afterGap;
            pieces_.push_back(box);
            edges_.push_back({at, heading, seg.length, 0.0, w});
        } else if (p.contains("ramp")) {
            seg.length = Number(p, "ramp", 0);
            seg.rise = Number(p, "rise", 1);
            if (seg.rise == 0) throw BuildError(where + ": a ramp needs a rise");
            // Steeper, and a flick down the slope drives the car through the ground.
            if (std::abs(seg.rise) > kSteepest * seg.length)
                throw BuildError(where + ": a ramp rises at most 3 in 10");
            const double h = std::abs(seg.rise);
            Piece wedge;
            wedge.name = "Ramp " + std::to_string(i + 1);
            wedge.ramp = true;
            wedge.position =
                at + dir * (seg.length / 2) + dvec3(0, std::min(0.0, seg.rise) + h / 2, 0);
            wedge.euler = {0, seg.rise > 0 ? heading : heading + 180, 0};
            wedge.scale = {w, h, seg.length};
            pieces_.push_back(wedge);
            edges_.push_back({at, heading, seg.length, seg.rise, w});
        } else if (p.contains("gap")) {
            seg.length = Number(p, "gap", 0);
            seg.rise = -Number(p, "drop", 0);
            seg.solid = false;
        } else if (p.contains("platform")) {
            seg.length = Number(p, "platform", 0);
            seg.solid = false;
            platforms_.push_back({p, at, heading, seg.length, w, where});
        } else {
            throw BuildError(where + " is none of straight, ramp, gap, turn, platform");
        }
        if (!(seg.length > 0)) throw BuildError(where + " needs a length above 0");
        afterGap = !seg.solid;
        segments_.push_back(seg);
        at = at + dir * seg.length + dvec3(0, seg.rise, 0);
        s += seg.length;
        lowest_ = std::min(lowest_, at.y);
    }
    length_ = s;
    if (!segments_.back().solid || segments_.back().rise != 0 ||
        segments_.back().length < kFinishBefore + 2)
        throw BuildError("the track must end on a straight at least 12 long (the finish)");
}

Frame Track::At(double s, double lateral) const {
    if (s < 0 || s > length_)
        throw BuildError("distance " + std::to_string(s) + " is off the track");
    const Segment* seg = &segments_.back();
    for (const Segment& g : segments_) {
        if (s <= g.s0 + g.length) {
            seg = &g;
            break;
        }
    }
    const double t = (s - seg->s0) / seg->length;
    Frame f;
    f.heading = seg->heading;
    f.position = seg->start + Direction(seg->heading) * (s - seg->s0) + dvec3(0, seg->rise * t, 0) +
                 Right(seg->heading) * lateral;
    f.solid = seg->solid;
    return f;
}

double Track::GroundOffset() const {
    return Round(lowest_ - fallDepth_);
}

double Track::SeaLevel() const {
    return Round(lowest_ - fallDepth_ - kSeaBelowFall);
}

}  // namespace levels
