/*
 * Ties the TrackPath type to the text "TrackPath" in the given registry.
 */
#include "engine/path/register_path_types.hpp"

#include "engine/path/track_path.hpp"

namespace engine {

void RegisterPathTypes(Registry& registry) {
    registry.Register<TrackPath>("TrackPath");
}

}  // namespace engine
