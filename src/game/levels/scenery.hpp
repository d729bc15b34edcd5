#pragma once
// The world around the track: the follow camera, the sun, the sky and the sea below, in one of
// a few looks ("sky": "day" unless told).

#include <string>

#include "game/levels/build_support.hpp"

namespace levels {

// One look of the world: the sun, the light of the sky and the ground, the sky itself, the
// sea. Colours are linear 0..1 RGB.
struct Sky {
    const char* name;
    dvec3 sunColor;
    double sunIntensity;
    dvec3 ambient, ground;
    dvec3 zenith, horizon;
    dvec3 water, deepWater;
    double fogStart, fogEnd;
};

// The look named in a description; any other name is a BuildError.
const Sky& SkyNamed(const std::string& name);

Json Camera();
Json Light(const Sky& sky);
// The sky's colours and fog, and the sea at `seaLevel`.
Json Environment(const Sky& sky, double seaLevel);

}  // namespace levels
