/*
 * Assembles a whole level from its description: it checks the keys, settles the theme and sky,
 * lays out one Track, and hands that track to the builders of each scene object. The meshes are
 * then made from the same track and returned beside the scene, which refers to them by paths
 * derived from the level's name. Scene and meshes must therefore share one track and one name.
 */
#include "game/levels/level_builder.hpp"

#include <set>
#include <string>

#include "game/levels/finish.hpp"
#include "game/levels/ground.hpp"
#include "game/levels/hazards.hpp"
#include "game/levels/kerbs.hpp"
#include "game/levels/lanes.hpp"
#include "game/levels/scenery.hpp"
#include "game/levels/surroundings.hpp"
#include "game/levels/track.hpp"

namespace levels {

BuiltLevel BuildLevel(const Json& description, const std::string& name, const Json& themes) {
    if (!description.is_object()) throw BuildError("a level description is a JSON object");
    // A misspelt key stops the build instead of being silently ignored, so a new top-level field
    // has to be added here before a description may use it.
    static const std::set<std::string> known{"title",     "idea",  "width",   "sky",
                                             "fallDepth", "track", "hazards", "checkpoints",
                                             "player",    "bots",  "theme"};
    for (auto it = description.begin(); it != description.end(); ++it)
        if (!known.count(it.key())) throw BuildError("unknown key \"" + it.key() + "\"");
    Json theme = Json::object();
    if (description.contains("theme")) {
        const std::string named = Text(description, "theme", "");
        if (!themes.is_object() || !themes.contains(named) || !themes[named].is_object())
            throw BuildError("no theme \"" + named + "\" in the themes file");
        theme = themes[named];
    }
    // The description's own sky wins, then the theme's, then "day": a theme with "dusk" gives dusk
    // unless the description names another.
    const Sky& sky = SkyNamed(Text(description, "sky", Text(theme, "sky", "day")));
    const Track track(description);
    Json objects = Json::array();
    objects.push_back(Camera());
    objects.push_back(Light(sky));
    objects.push_back(Environment(sky, track.SeaLevel()));
    objects.push_back(TrackObject(track));
    objects.push_back(Ground(track, GroundMeshPathFor(name)));
    objects.push_back(TrackEdges(name));
    // Built before the scene is finished because a null mesh means there is no object to draw it.
    // It is moved into the result at the end.
    Json scenery = SurroundingsMesh(track, theme);
    if (!scenery.is_null()) objects.push_back(Surroundings(name));
    objects.push_back(EndWall(track));
    for (Json& c : Checkpoints(description, track))
        objects.push_back(std::move(c));
    objects.push_back(FinishLine(track));
    // The arch and the painted start line share this distance, 0.9 short of the spawn point, so
    // move them together.
    objects.push_back(
        Arch(track, "Start Arch", kSpawnAt - 0.9, "assets/materials/arch_start.json"));
    // The same distance from the end as the finish trigger, so that the arch and the stripe show
    // where the race ends.
    objects.push_back(Arch(track, "Finish Arch", track.Length() - kFinishBefore,
                           "assets/materials/checker.json"));
    objects.push_back(
        LinePaint(track, "Start Line", kSpawnAt - 0.9, "assets/materials/kerb_white.json"));
    objects.push_back(LinePaint(track, "Finish Stripe", track.Length() - kFinishBefore,
                                "assets/materials/checker.json"));
    objects.push_back(Spawns(description, track));
    objects.push_back(Paths(description, track));
    objects.push_back(TurnPoints(track));
    objects.push_back(Race());
    objects.push_back(Hazards(description, track));
    Json devTools;
    devTools["name"] = "Dev Tools";
    devTools["components"] = Json::array({{{"type", "RestartScene"}}});
    objects.push_back(devTools);

    BuiltLevel out;
    out.scene["objects"] = objects;
    out.groundMesh = GroundMesh(track);
    out.kerbsRed = KerbMesh(track, true);
    out.kerbsWhite = KerbMesh(track, false);
    out.scenery = std::move(scenery);
    return out;
}

}  // namespace levels
