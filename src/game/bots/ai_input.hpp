#pragma once
// The driver of a bot car. It walks the vertex points of its path and, for each one far enough
// away and not behind the car, aims at it with a random error, lets the aim grow, holds it and
// flicks with a strength that grows with the distance: the same three calls the player's drag
// makes on the car controller.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/mathf.hpp"
#include "engine/path/track_path.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"

class AIInput : public engine::Behaviour, public ICarInput {
public:
    // Points closer than this to the car are not worth a flick.
    static constexpr float kMinTargetDistance = 3.0f;
    // A target this far away or further gets a full-strength flick.
    static constexpr float kFullForceDistance = 20.0f;
    // An AngleInputError above this keeps the bot from ever flicking.
    static constexpr float kNoFlickError = 999.0f;

    engine::Ref<CarController> carController;
    engine::Ref<engine::TrackPath> TrackPath;
    // Unit heading and strength (0 to 1) of the next flick.
    engine::Vector3 PushDirection{0.0f};
    float PushForce = 0.0f;
    // Where the car stood when the current target was chosen.
    engine::Vector3 CurrentPos{0.0f};
    // The chosen target with its aiming error, at the car's height.
    engine::Vector3 TargetPoint{0.0f};
    // The next vertex point to consider.
    int TargetIndex = 0;
    // Seconds over which the aim grows from nothing to full.
    float FlickingTime = 1.0f;
    // Seconds the full aim is held before the release.
    float FlickingDelay = 1.0f;
    // Further seconds of travel before the next target is chosen.
    float MoveDelay = 5.0f;
    float AngleInputError = 10.0f;
    // Half-widths of the random offset on the target's x and z; y is not read.
    engine::Vector3 ErrorVector{0.0f};
    engine::RoutineHandle movingRoutine;
    // From the first aiming call to the release.
    bool Flicking = false;

    bool BotInput() const override { return botInput_; }
    void SetBotInput(bool value) override { botInput_ = value; }
    bool InputEnabled() const override { return inputEnabled_; }
    void SetInputEnabled(bool value) override { inputEnabled_ = value; }
    // Starts the path over from its first point, with a fresh moving routine. A flick under
    // way goes on.
    void ResetInput() override;
    // Follows `newPath`, or one of the scene's paths at random when it is null.
    void SetPath(engine::TrackPath* newPath) override;

    // Notes where the car is now and picks the next target from there.
    void JumpToNextPoint();
    // Skips the points that are too close or behind the car and flicks at the first one left.
    void JumpToPoint();
    // Aims and flicks along PushDirection with PushForce.
    void FlickAI();

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("carController", carController);
        v.Field("TrackPath", TrackPath);
        v.Field("PushDirection", PushDirection);
        v.Field("PushForce", PushForce);
        v.Field("CurrentPos", CurrentPos);
        v.Field("TargetPoint", TargetPoint);
        v.Field("TargetIndex", TargetIndex);
        v.Field("FlickingTime", FlickingTime);
        v.Field("FlickingDelay", FlickingDelay);
        v.Field("MoveDelay", MoveDelay);
        v.Field("AngleInputError", AngleInputError);
        v.Field("ErrorVector", ErrorVector);
        v.Field("InputEnabled", inputEnabled_);
        v.Field("BotInput", botInput_);
        v.Field("Flicking", Flicking);
    }

private:
    engine::Routine MovingRoutine();
    engine::Routine FlickingRoutine(engine::Vector3 push);
    int PathPointCount() const;
    // Over the line, or with no car to race: the walk along the line is over.
    bool HasFinished() const;

    bool inputEnabled_ = true;
    bool botInput_ = true;
};
