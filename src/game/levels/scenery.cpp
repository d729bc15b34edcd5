/*
 * Supplies the parts of a scene that set its look: camera, sun, sky, fog and sea. SkyNamed picks
 * one row of a fixed table, and Light and Environment each copy their share of it into a
 * component, so both need the same Sky to match. The camera does not depend on the look, but it
 * refers to the sun by id.
 */
#include "game/levels/scenery.hpp"

namespace levels {

// The follow camera keeps the width of a 9:16 screen's view on taller phones: there the view
// grows upwards and downwards instead of losing its sides.
Json Camera() {
    // The two view angles belong together: 55 degrees upright on a 9:16 screen is 2 *
    // atan(tan(27.5) * 9 / 16), about 32.6 across, so a change to one needs the other worked out
    // again. "@sun" must match the "@id" that Light sets.
    Json camera = Json::parse(R"({
      "@id": "camera", "name": "Main Camera", "tag": "MainCamera",
      "transform": {"position": [0, 6, -9], "rotation": [25, 0, 0]},
      "components": [
        {"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
        {"type": "FollowCamera", "followOffset": [0, 6.2, -7.6], "offsetSpace": "Heading",
         "positionDamping": [0.25, 0.35, 0.25], "lookAtOffset": [0, 0.3, 5],
         "lookAtDamping": 0.12, "headingDamping": 0.6, "frameAt": 0.27,
         "minHorizontalFieldOfView": 32.6,
         "collisionLayers": ["Default", "Ground", "Trap"], "collisionRadius": 0},
        {"type": "SetCameraTarget"},
        {"type": "CameraTrackHeading", "lookAhead": 6},
        {"type": "TurnRotator", "TargetToRotate": "@sun", "DistanceOffset": 8}
      ]})");
    // The arches are placed for these two.
    Json& rig = camera["components"][1];
    // These replace the zeros written in the text above. The rig is found by position, so
    // FollowCamera has to stay second in the component list.
    rig["followOffset"][0] = kCameraSide;
    rig["collisionRadius"] = kCameraRadius;
    return camera;
}

// The table is static, so the returned reference stays valid after the call. Its values are
// matched to Sky's fields by order alone, and since many neighbours are colour triples, two
// swapped rows would still compile.
const Sky& SkyNamed(const std::string& name) {
    static const Sky skies[] = {
        {"day",
         {1.0, 0.96, 0.88},
         0.9,
         {0.56, 0.62, 0.74},
         {0.4, 0.38, 0.34},
         {0.3, 0.56, 0.93},
         {0.8, 0.9, 0.98},
         {0.3, 0.68, 0.8},
         {0.16, 0.5, 0.68},
         70,
         260},
        {"evening",
         {1.0, 0.8, 0.6},
         0.95,
         {0.5, 0.5, 0.66},
         {0.44, 0.34, 0.3},
         {0.3, 0.36, 0.74},
         {0.99, 0.74, 0.55},
         {0.46, 0.52, 0.72},
         {0.26, 0.32, 0.56},
         60,
         240},
        {"dawn",
         {1.0, 0.9, 0.82},
         0.9,
         {0.6, 0.62, 0.74},
         {0.42, 0.38, 0.38},
         {0.42, 0.64, 0.9},
         {0.98, 0.86, 0.82},
         {0.36, 0.7, 0.76},
         {0.2, 0.52, 0.64},
         70,
         260},
        {"dusk",
         {1.0, 0.72, 0.62},
         0.8,
         {0.46, 0.42, 0.6},
         {0.4, 0.3, 0.34},
         {0.2, 0.2, 0.48},
         {0.94, 0.6, 0.66},
         {0.3, 0.42, 0.62},
         {0.14, 0.22, 0.42},
         55,
         230},
    };
    for (const Sky& sky : skies)
        if (name == sky.name) return sky;
    // There is no fallback for an unknown name, which must match exactly, case included. The
    // message lists the looks by hand and has to grow with the table.
    throw BuildError("\"sky\" is day, evening, dawn or dusk, not \"" + name + "\"");
}

Json Light(const Sky& sky) {
    Json o = Json::parse(R"({
      "@id": "sun", "name": "Directional Light",
      "transform": {"position": [0, 0, 0], "rotation": [50, -120, 0]}})");
    // Colours and strength change with the sky, while the direction and the shadow settings are
    // the same for every look.
    o["components"] =
        Json::array({{{"type", "Light"},
                      {"color", Vec(sky.sunColor)},
                      {"intensity", sky.sunIntensity},
                      {"ambientColor", Vec(sky.ambient)},
                      {"groundColor", Vec(sky.ground)},
                      // A phone's budget: one 1024 map over the stretch of track near the camera.
                      {"shadows",
                       {{"enabled", true},
                        {"mapSize", 1024},
                        {"distance", 45},
                        {"depthBias", 0.0015},
                        {"normalBias", 0.04}}}}});
    return o;
}

// The sea's height comes from the track and its colours from the sky. The furthest fog end in the
// table, 260, stays short of the camera's far plane at 300, so distant things fade before they are
// cut off.
Json Environment(const Sky& sky, double seaLevel) {
    Json o;
    o["name"] = "Environment";
    o["components"] = Json::array(
        {{{"type", "Environment"},
          {"skyColor", Vec(sky.zenith)},
          {"horizonColor", Vec(sky.horizon)},
          {"fog", {{"start", sky.fogStart}, {"end", sky.fogEnd}}},
          {"water",
           {{"height", seaLevel}, {"color", Vec(sky.water)}, {"deepColor", Vec(sky.deepWater)}}}}});
    return o;
}

}  // namespace levels
