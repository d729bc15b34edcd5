#pragma once
// What marks the race's way: the start and finish arches and the bands painted across the road,
// the checkpoints, the finish line and the wall at the track's end.

#include <string>
#include <vector>

#include "game/levels/track.hpp"

namespace levels {

// A gate over the track `s` along it: two posts rising from the sea and a beam across.
Json Arch(const Track& track, const std::string& name, double s, const char* beamMaterial);

// A painted band across the track's top `s` along it.
Json LinePaint(const Track& track, const std::string& name, double s, const char* material);

// The wall that stops a car at the track's end.
Json EndWall(const Track& track);

// One trigger per distance of the description's "checkpoints", in order before the finish.
std::vector<Json> Checkpoints(const Json& description, const Track& track);

// The finish trigger, kFinishBefore from the track's end.
Json FinishLine(const Track& track);

}  // namespace levels
