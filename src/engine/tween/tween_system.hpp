#pragma once
// Drives every tween of a world: add one to the world (world.AddSystem) and tweens advance in the
// Animate step of each frame, before LateUpdate. It also holds the library's defaults and
// answers for groups of tweens by tag.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.hpp"
#include "engine/tween/tween.hpp"

namespace engine::tween {

class TweenSystem final : public System {
public:
    // Curve of tweens that name none.
    Ease defaultEase = Ease::OutQuad;
    // Whether new tweens are killed when they complete.
    bool defaultAutoKill = true;

    // Tweens die with their world: handles kept elsewhere then answer as killed.
    ~TweenSystem() override;

    void Animate(World& world) override;

    // Called by the tweens as they are made; nested ones leave the list once their sequence
    // takes them.
    void Add(std::shared_ptr<detail::TweenCore> core);

    // Group commands over the tweens tagged `id` (see SetId); each returns how many it reached.
    int Play(const std::string& id);
    int Restart(const std::string& id);
    int Pause(const std::string& id);
    int Kill(const std::string& id, bool complete = false);
    // Tweens that are neither killed nor nested.
    size_t activeCount() const;
    std::vector<Tween> TweensWithId(const std::string& id) const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

// The system of `world`, or null (logged once per world) when the world has none.
TweenSystem* SystemOf(World& world);

// Group commands through the world's system; 0 without one.
int Play(World& world, const std::string& id);
int Restart(World& world, const std::string& id);
int Pause(World& world, const std::string& id);
int Kill(World& world, const std::string& id, bool complete = false);

}  // namespace engine::tween
