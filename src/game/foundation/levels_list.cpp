/*
 * Maps an ever-growing count of wins onto a finite list by remainder and quotient. With 3 levels
 * and levelId 7, GetLevel takes entry 1 (7 % 3), LevelIndex gives 2 and LevelLoop gives 3 (7 / 3 +
 * 1).
 */
#include "game/foundation/levels_list.hpp"

#include "engine/core/log.hpp"

namespace {

// Progress is never negative in a sound save; a broken one plays from the start.
int Progress(int levelId) {
    return levelId < 0 ? 0 : levelId;
}

}  // namespace

LevelData LevelsList::GetLevel(int levelId) const {
    if (Levels.empty()) {
        engine::log::Error("Level list \"{}\" is empty; no level to play", name());
        return {};
    }
    // The clamp comes before the cast, since a negative id would turn into a huge size_t.
    return Levels[static_cast<size_t>(Progress(levelId)) % Levels.size()];
}

int LevelsList::LevelIndex(int levelId) const {
    if (Levels.empty()) {
        engine::log::Error("Level list \"{}\" is empty; no level index", name());
        // Zero lies outside the 1-based results, so it can only mean an empty list.
        return 0;
    }
    return Progress(levelId) % static_cast<int>(Levels.size()) + 1;
}

int LevelsList::LevelLoop(int levelId) const {
    if (Levels.empty()) {
        engine::log::Error("Level list \"{}\" is empty; no level pass", name());
        return 0;
    }
    return Progress(levelId) / static_cast<int>(Levels.size()) + 1;
}
