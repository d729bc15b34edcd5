#pragma once
// The ground the cars drive on: the pieces of track drawn one by one, and the one welded
// collision mesh that the ground collider generator would make of them.

#include <string>

#include "game/levels/track.hpp"

namespace levels {

// The "Track" object that tells the race where a falling car is lost.
Json TrackObject(const Track& track);

// The "Ground" object: a renderer per piece, and the welded collider whose mesh is `meshPath`.
Json Ground(const Track& track, const std::string& meshPath);

// The welded collision mesh itself.
Json GroundMesh(const Track& track);

}  // namespace levels
