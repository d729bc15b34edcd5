/*
 * Reads optional description fields, turns headings into axes and writes rounded vectors and
 * transforms as JSON.
 */
#include "game/levels/build_support.hpp"

#include <cmath>

namespace levels {

double Round(double v) {
    // Keeps four decimals: 1.23456 becomes 1.2346, and -0.00001 becomes -0, which the next line
    // turns into 0.
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

Json Vec(const dvec3& v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

dvec3 Direction(double headingDeg) {
    const double h = headingDeg * kPi / 180.0;
    // Heading 0 gives +z and 90 gives +x; Right gives +x and -z for the same two.
    return {std::sin(h), 0.0, std::cos(h)};
}

dvec3 Right(double headingDeg) {
    const double h = headingDeg * kPi / 180.0;
    return {std::cos(h), 0.0, -std::sin(h)};
}

glm::dquat Euler(const dvec3& deg) {
    const dvec3 r = deg * (kPi / 180.0);
    // In a quaternion product the rightmost factor turns first.
    return glm::angleAxis(r.y, dvec3(0, 1, 0)) * glm::angleAxis(r.x, dvec3(1, 0, 0)) *
           glm::angleAxis(r.z, dvec3(0, 0, 1));
}

double Number(const Json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    // Only a missing key gets the fallback; an explicit null throws.
    if (!j[key].is_number()) throw BuildError(std::string("\"") + key + "\" must be a number");
    return j[key].get<double>();
}

std::string Text(const Json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) throw BuildError(std::string("\"") + key + "\" must be a string");
    return j[key].get<std::string>();
}

Json Transform(const dvec3& position, const dvec3& euler, const dvec3& scale) {
    Json t;
    t["position"] = Vec(position);
    if (euler != dvec3(0)) t["rotation"] = Vec(euler);
    if (scale != dvec3(1)) t["scale"] = Vec(scale);
    return t;
}

}  // namespace levels
