#pragma once
// Where every car is and how fast it goes, as one hash: a recorded run carries it every second
// of game time, and a replay that computes another hash at the same frame has gone another way.

#include "app/replay_file.hpp"

namespace engine {
class World;
}

namespace app {

// The cars in the world's order (FindObjectsOfType), each its position and velocity; the hash
// covers every bit of them, the values are rounded to micrometres for the report.
ReplayDigest TakeCarDigest(engine::World& world);

}  // namespace app
