#pragma once
// A headless game as `springshot --headless --autoplay` sets it up: the game's types and project,
// the autopilot on the input, physics, tweens and animators, saves in a throw-away folder. The
// race benchmarks and the soak drive it frame by frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

#include "game/race/game_controller.hpp"

namespace bench {

class HeadlessRace {
public:
    // Loads `scene` (a level, or the project's first scene when empty) with the autopilot at
    // `skill` drawing from `seed`; with `stay` it never leaves the completed screen. ok() is
    // false when it did not load.
    HeadlessRace(const std::string& scene, std::uint64_t seed, float skill, bool stay);
    ~HeadlessRace();
    HeadlessRace(const HeadlessRace&) = delete;
    HeadlessRace& operator=(const HeadlessRace&) = delete;

    bool ok() const { return ok_; }
    engine::World& world() { return *world_; }
    void Frame() { world_->Step(1.0 / 60.0); }
    // True once the player's car is over the finish.
    bool won() const;

private:
    std::filesystem::path storage_;
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::Ref<GameController> controller_;
    bool ok_ = false;
};

// The process's resident set, in bytes.
std::int64_t ResidentBytes();
// The bytes the allocator has handed out and not yet been given back.
std::int64_t HeapBytes();

}  // namespace bench
