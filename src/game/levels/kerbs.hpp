#pragma once
// The kerbs: red and white stripes painted along the edges of the track's top.

#include <string>

#include "game/levels/track.hpp"

namespace levels {

// The mesh of the red stripes, or of the white ones.
Json KerbMesh(const Track& track, bool red);

// The "Track Edges" object that draws both meshes of the level `name`.
Json TrackEdges(const std::string& name);

}  // namespace levels
