#pragma once
// Moves a physics body along a guideway at a set speed: to the end and rest there (OneShot), back
// and forth between the ends (Reverse), or round and round, jumping from one end to the other
// (Loop); with smoothing it eases towards the end it heads for instead. The body is moved by the
// physics step, so a moving platform carries and pushes the cars it touches.
//
//   {"type": "GuidewayWalker", "guideway": "@rail", "moveType": "Reverse", "speed": 2}

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/hazards/guideway.hpp"

enum class WalkerMoveType : std::int32_t { OneShot = 0, Reverse = 1, Loop = 2 };

enum class WalkerMoveDirection : std::int32_t { Forward = 1, Stop = 0, Backwards = -1 };

template <>
struct engine::EnumNames<WalkerMoveType> {
    using Entry = std::pair<std::string_view, WalkerMoveType>;
    static constexpr std::array names{Entry{"OneShot", WalkerMoveType::OneShot},
                                      Entry{"Reverse", WalkerMoveType::Reverse},
                                      Entry{"Loop", WalkerMoveType::Loop}};
};

template <>
struct engine::EnumNames<WalkerMoveDirection> {
    using Entry = std::pair<std::string_view, WalkerMoveDirection>;
    static constexpr std::array names{Entry{"Forward", WalkerMoveDirection::Forward},
                                      Entry{"Stop", WalkerMoveDirection::Stop},
                                      Entry{"Backwards", WalkerMoveDirection::Backwards}};
};

class GuidewayWalker : public engine::Behaviour {
public:
    // How close to an end counts as there, in guideway units.
    static constexpr float epsilon = 0.001f;

    // The line to follow; none leaves the walker still.
    engine::Ref<Guideway> guideway;
    WalkerMoveType moveType = WalkerMoveType::OneShot;
    // Guideway units per second; with smoothing, the top speed.
    float speed = 0.0f;
    WalkerMoveDirection startMoveDirection = WalkerMoveDirection::Forward;
    // Where the walk begins, as a fraction of the guideway's length.
    float startPosition = 0.0f;
    bool moveSmoothing = false;

    // A guideway is set; the direction does not matter.
    bool IsWalking() const { return static_cast<bool>(guideway); }
    // Unit direction of the next constant-speed move; zero when it would not move.
    engine::Vector3 WalkDirection() const;
    int MoveDirection() const { return moveDirection; }
    float DistTraveled() const { return distTraveled; }

    // Puts the walker at its start point with its start direction.
    void SetInitialState();
    // Places the object (not through physics) at the start point.
    void UpdateStartPosition();
    void MoveForward() { moveDirection = 1; }
    void MoveBackwards() { moveDirection = -1; }
    void StopMove() { moveDirection = 0; }
    void SetSpeed(float value) { speed = value; }

    // Listeners of every move, called after each physics step's move.
    int RegisterWalkerMoved(std::function<void()> listener) {
        return WalkerMoved.AddListener(std::move(listener));
    }
    void UnregisterWalkerMoved(int id) { WalkerMoved.RemoveListener(id); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("WalkerMoved", WalkerMoved);
        v.Field("guideway", guideway);
        v.Field("moveType", moveType);
        v.Field("speed", speed);
        v.Field("startMoveDirection", startMoveDirection);
        v.Field("startPosition", startPosition);
        v.Field("moveSmoothing", moveSmoothing);
        v.Field("smoothTime", smoothTime);
        v.Operation("MoveForward", &GuidewayWalker::MoveForward);
        v.Operation("MoveBackwards", &GuidewayWalker::MoveBackwards);
        v.Operation("StopMove", &GuidewayWalker::StopMove);
        v.Operation("SetSpeed", &GuidewayWalker::SetSpeed);
        v.Operation("UpdateStartPosition", &GuidewayWalker::UpdateStartPosition);
    }

private:
    engine::Event<> WalkerMoved;
    int moveDirection = 0;
    float distTraveled = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    float smoothTime = 0.3f;
    float smoothingVelocity = 0.0f;
};
