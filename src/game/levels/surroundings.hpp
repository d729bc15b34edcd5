#pragma once
// What a level's theme puts beside the track: buoys and rocks in the sea, regatta flags on
// poles, a shoreline along one side. All of it is one mesh coloured from the scenery palette
// (one draw call, no collider: nothing here touches a car), placed by distance along the track.
// The themes are data, in assets/levels/themes.json:
//
//   {"harbour": {"sky": "day", "props": [{"kind": "buoy", "every": 11, "offset": 5}],
//                "shore": {"side": -1, "distance": 30}}}
//
// "offset" is metres out from the track's edge, the props alternating sides; "kind" is buoy,
// rock or flag.

#include <string>

#include "game/levels/track.hpp"

namespace levels {

// The mesh, or null when the theme puts nothing there.
Json SurroundingsMesh(const Track& track, const Json& theme);
// The scene object that draws it.
Json Surroundings(const std::string& name);

}  // namespace levels
