#pragma once
// What every part of a level's build shares: the description's fields read with a message when
// they are wrong, numbers rounded so that a rebuild gives the same bytes, and the track's axes.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/levels/level_builder.hpp"

namespace levels {

using glm::dvec3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kThickness = 0.5;  // of every flat piece of track
constexpr double kSpawnAt = 1.5;    // the cars' start, from the track's start
// The finish line lies this far before the track's end, so that a bot's last flicks, which fall
// short of its line's last point, still carry it over the line.
constexpr double kFinishBefore = 10.0;
constexpr const char* kGroundPhysics = "assets/materials/landing_rough.json";
// Kerbs are painted this high over the track's top and this wide; the start and finish bands
// lie between them.
constexpr double kKerbWidth = 0.4;
constexpr double kKerbLift = 0.015;
// The follow camera rides this far to the right of the car it follows, in the road's axes, and
// keeps this far from what it could touch.
constexpr double kCameraSide = 1.2;
constexpr double kCameraRadius = 0.35;

double Round(double v);
Json Vec(const dvec3& v);

// Along the track at a heading (degrees about +y from +z), and to its right.
dvec3 Direction(double headingDeg);
dvec3 Right(double headingDeg);

// The engine's Euler order: z, then x, then y.
glm::dquat Euler(const dvec3& deg);

// A field of a description, or the fallback when it is left out.
double Number(const Json& j, const char* key, double fallback);
std::string Text(const Json& j, const char* key, const std::string& fallback);

// An object's transform with only the parts that differ from the default.
Json Transform(const dvec3& position, const dvec3& euler = dvec3(0), const dvec3& scale = dvec3(1));

}  // namespace levels
