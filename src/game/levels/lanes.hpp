#pragma once
// The cars and their lines: the player's and every bot's lane, spawned side by side at the start
// and followed to the finish, each bot at the pace of its line; the turn points the sun follows;
// and the race controller that runs them.

#include "game/levels/track.hpp"

namespace levels {

// The "Spawns" object: where each car starts, on the line it follows.
Json Spawns(const Json& description, const Track& track);

// The "Paths" object: each car's line, and each bot's pace and aim.
Json Paths(const Json& description, const Track& track);

// The "Turn Points" object: the start and every turn, for the sun to turn with the track.
Json TurnPoints(const Track& track);

// The race controller: spawns the cars, re-creates destroyed ones, counts the finish.
Json Race();

}  // namespace levels
