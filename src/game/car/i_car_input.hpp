#pragma once
// How a car's input source is switched on and off, reset and given a path, alike for the
// player's drag input and a bot's driver.

#include "engine/path/track_path.hpp"

class ICarInput {
public:
    virtual ~ICarInput() = default;
    // True when the input belongs to a bot.
    virtual bool BotInput() const = 0;
    virtual void SetBotInput(bool value) = 0;
    // Whether the car currently accepts a new aim.
    virtual bool InputEnabled() const = 0;
    virtual void SetInputEnabled(bool value) = 0;
    // Called on a car that is being destroyed.
    virtual void ResetInput() = 0;
    // Called on a new bot car with its spawn point's path; null lets the input choose one.
    virtual void SetPath(engine::TrackPath* assignedPath) = 0;
};
