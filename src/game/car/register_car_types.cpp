/*
 * Ties car component classes to the text names that authored data uses for them, writing into a
 * registry the caller owns.
 */
#include "game/car/register_car_types.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "game/car/arrow_indicator.hpp"
#include "game/car/camera_track_heading.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/car_visuals.hpp"
#include "game/car/flick_input.hpp"
#include "game/car/player_marker.hpp"
#include "game/car/player_movement.hpp"
#include "game/car/screen_flick_input.hpp"
#include "game/car/set_camera_target.hpp"

// The quoted string is the data's side of the link: change one and data that still uses the old
// name no longer matches.
void RegisterCarTypes(engine::Registry& registry) {
    registry.Register<PlayerMovement>("PlayerMovement");
    registry.Register<ArrowIndicator>("ArrowIndicator");
    registry.Register<CarController>("CarController");
    registry.Register<ScreenFlickInput>("ScreenFlickInput");
    registry.Register<SetCameraTarget>("SetCameraTarget");
    registry.Register<CameraTrackHeading>("CameraTrackHeading");
    registry.Register<CarVisuals>("CarVisuals");
    registry.Register<FlickInput>("FlickInput");
    // Matches data such as {"type": "PlayerMarker", "height": 2.2}.
    registry.Register<PlayerMarker>("PlayerMarker");
}
