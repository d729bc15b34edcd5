#pragma once
// Where a car is created in a level, and where it comes back after being destroyed: the player's
// car at one spawn point, a bot at each of the others. Checkpoints take spawn points over as they
// are passed; the stored offset keeps the cars' side-by-side layout at every checkpoint.
//
//   {"type": "Spawn", "AISpawn": true, "AssignedPath": "@botLine", "LocalPosition": [2, 0, 0]}

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/path/track_path.hpp"

class Spawn : public engine::Behaviour {
public:
    // Arrowhead of the editor drawing: each half turned by this many degrees about up...
    static constexpr float rotateAngle = 35.0f;
    // ...after being shifted this far sideways.
    static constexpr float secondTranslateDistance = -0.25f;

    // True: a bot is created here; false: the player's car.
    bool AISpawn = true;
    // The path the bot created here follows; empty lets the bot pick one itself.
    engine::Ref<engine::TrackPath> AssignedPath;
    // Offset from the parent, stored when the level is authored.
    engine::Vector3 LocalPosition{0.0f};

    // Stores the current offset from the parent (an authoring action).
    void SetLocalPosition();
    // Puts the spawn point at the stored offset under its current parent, keeping its rotation.
    void RefreshLocalPosition();

    template <class V>
    void Reflect(V& v) {
        v.Field("AISpawn", AISpawn);
        v.Field("AssignedPath", AssignedPath);
        v.Field("LocalPosition", LocalPosition);
        v.Operation("SetLocalPosition", &Spawn::SetLocalPosition);
        v.Operation("RefreshLocalPosition", &Spawn::RefreshLocalPosition);
    }
};
