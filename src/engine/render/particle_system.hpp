#pragma once
// A particle effect: bursts at set times and a steady rate while it emits, particles that fly,
// fall, fade and shrink over their life. Play and Stop reach the effects on child objects too
// unless told otherwise; a stopped effect emits no more but lets its particles live out. An
// effect with stopAction Destroy removes its object once it has stopped and its last particle
// is gone, so effects created for one event clean up after themselves.
//
// Particles move with game time, in every mode (headless too), so effects that end end alike.
//
//   {"type": "ParticleSystem", "duration": 0.5, "looping": false, "rateOverTime": 0,
//    "bursts": [{"time": 0, "count": 20}], "startSpeed": [1, 3], "stopAction": "Destroy"}

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/material.hpp"

namespace engine {

enum class ParticleShape { Cone, Sphere, Hemisphere };
enum class ParticleSimulationSpace { World, Local };
enum class ParticleStopAction { None, Destroy, Disable };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array names{
        std::pair{std::string_view("Cone"), ParticleShape::Cone},
        std::pair{std::string_view("Sphere"), ParticleShape::Sphere},
        std::pair{std::string_view("Hemisphere"), ParticleShape::Hemisphere}};
};
template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr std::array names{
        std::pair{std::string_view("World"), ParticleSimulationSpace::World},
        std::pair{std::string_view("Local"), ParticleSimulationSpace::Local}};
};
template <>
struct EnumNames<ParticleStopAction> {
    static constexpr std::array names{
        std::pair{std::string_view("None"), ParticleStopAction::None},
        std::pair{std::string_view("Destroy"), ParticleStopAction::Destroy},
        std::pair{std::string_view("Disable"), ParticleStopAction::Disable}};
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;

    template <class V>
    void Reflect(V& v) {
        v.Field("time", time);
        v.Field("count", count);
    }
};

struct Particle {
    Vector3 position{0.0f};  // in world space, or the effect's own space when simulated locally
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
};

class ParticleSystem : public Component {
public:
    // ---- authored
    float duration = 1.0f;  // length of one emission cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    Vector2 startLifetime{1.0f, 1.0f};  // each range is [min, max]
    Vector2 startSpeed{1.0f, 1.0f};
    Vector2 startSize{0.2f, 0.2f};
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f,
                   0.0f};          // the colour a particle fades to at the end of its life
    float endSize = 1.0f;          // size at the end of life, times the start size
    float gravityModifier = 0.0f;  // times the project's gravity
    float drag = 0.0f;             // fraction of speed lost per second
    float rateOverTime = 10.0f;    // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone half-angle about the object's forward, degrees
    float shapeRadius = 0.1f;  // emission from within this distance of the object
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // Null draws soft white discs tinted by the particle colours.
    std::shared_ptr<Material> material;
    // 0 draws from the engine's shared random source. Any other value gives the effect a stream
    // of its own, so an effect that is only for looks never shifts the game's random draws and a
    // seeded run plays the same with or without it.
    int randomSeed = 0;

    // ---- control
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, whether playing or not.
    void Emit(int count);
    // Advances by `seconds` as if that much game time had passed.
    void Simulate(float seconds);

    // Emitting, or stopped with particles still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Emitting or with live particles; with children, any of the effects below counts.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("duration", duration);
        v.Field("looping", looping);
        v.Field("playOnAwake", playOnAwake);
        v.Field("startDelay", startDelay);
        v.Field("startLifetime", startLifetime);
        v.Field("startSpeed", startSpeed);
        v.Field("startSize", startSize);
        v.Field("startColor", startColor);
        v.Field("endColor", endColor);
        v.Field("endSize", endSize);
        v.Field("gravityModifier", gravityModifier);
        v.Field("drag", drag);
        v.Field("rateOverTime", rateOverTime);
        v.Field("bursts", bursts);
        v.Field("shape", shape);
        v.Field("shapeAngle", shapeAngle);
        v.Field("shapeRadius", shapeRadius);
        v.Field("simulationSpace", simulationSpace);
        v.Field("maxParticles", maxParticles);
        v.Field("stopAction", stopAction);
        v.Field("material", material);
        v.Field("randomSeed", randomSeed);
        v.Operation("Play", &ParticleSystem::PlayAll);
        v.Operation("Stop", &ParticleSystem::StopAll);
    }

private:
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void EmitOne();
    void Step(float dt);
    float Draw(float lo, float hi);
    float InRange(const Vector2& range);
    Vector3 RandomUnitVector();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool stopHandled_ = true;  // the stop action ran (or there was nothing to stop)
    float cycleTime_ = 0.0f;
    float delayLeft_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::vector<bool> burstFired_;
    std::uint64_t rng_ = 0;
};

}  // namespace engine
