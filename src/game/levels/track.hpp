#pragma once
// The track laid from a description's chain of pieces: its centre line stretch by stretch, the
// ground pieces under it, its turns, the gaps that moving platforms cross, and the edges its
// kerbs are painted along. Everything else in a level is placed by distance along it.

#include <string>
#include <vector>

#include "game/levels/build_support.hpp"

namespace levels {

// One stretch of the track's centre line.
struct Segment {
    double s0 = 0, length = 0;
    dvec3 start{0};
    double heading = 0;
    double rise = 0;  // height gained over the stretch
    bool solid = true;
};

// A point of the centre line (or beside it) with the heading there.
struct Frame {
    dvec3 position{0};
    double heading = 0;
    bool solid = false;
};

// A block of ground: a flat box, or a wedge for a ramp.
struct Piece {
    std::string name;
    dvec3 position{0}, euler{0}, scale{1};
    bool ramp = false;
    bool fronted = false;  // begins after a gap: its front face can be hit
};

// The top of the track along a stretch that lies on the ground.
struct Edge {
    dvec3 start;  // the middle of its top where it begins
    double heading, length, rise, width;
};

struct Turn {
    dvec3 at;
    double angle;
};

// A gap crossed by moving platforms, with the description's entry for them.
struct PlatformPiece {
    Json p;
    dvec3 at;
    double heading, length, width;
    std::string where;
};

class Track {
public:
    // Lays the description's "track"; a piece that cannot be laid is a BuildError.
    explicit Track(const Json& description);

    // The point `lateral` to the right of the centre line, `s` along it.
    Frame At(double s, double lateral = 0) const;

    double Width() const { return width_; }
    double Length() const { return length_; }
    // Where a falling car is lost, and the sea further below.
    double GroundOffset() const;
    double SeaLevel() const;

    const std::vector<Segment>& Segments() const { return segments_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }
    const std::vector<Turn>& Turns() const { return turns_; }
    const std::vector<PlatformPiece>& Platforms() const { return platforms_; }
    const std::vector<Edge>& Edges() const { return edges_; }

private:
    void Lay(const Json& track);

    double width_ = 6;
    double fallDepth_ = 3;
    double length_ = 0;
    double lowest_ = 0;
    std::vector<Segment> segments_;
    std::vector<Piece> pieces_;
    std::vector<Turn> turns_;
    std::vector<PlatformPiece> platforms_;
    std::vector<Edge> edges_;
};

}  // namespace levels
