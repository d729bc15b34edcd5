/*
 * Ties C++ types to the names that data uses for them, so that {"type": "SkinData"} leads to the
 * SkinData class; the strings are therefore part of the data format, and renaming one breaks the
 * files that use it.
 */
#include "game/progress/register_progress_types.hpp"

#include "game/foundation/release_settings.hpp"
#include "game/progress/local_car_skin.hpp"
#include "game/progress/material.hpp"
#include "game/progress/skin_data.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/sprite.hpp"
#include "game/progress/sprites_list.hpp"
#include "game/progress/user_preferences.hpp"

void RegisterProgressTypes(engine::Registry& registry) {
    // ProgressSettings::Configure loads this one as an asset to get the save keys.
    registry.Register<ReleaseSettings>("ReleaseSettings");
    registry.Register<Material>("Material");
    registry.Register<Sprite>("Sprite");
    registry.Register<SpritesList>("SpritesList");
    registry.Register<SkinData>("SkinData");
    registry.Register<SkinsLibrary>("SkinsLibrary");
    registry.Register<SkinsUnlocker>("SkinsUnlocker");
    registry.Register<UserPreferences>("UserPreferences");
    registry.Register<SkinSetter>("SkinSetter");
    registry.Register<LocalCarSkin>("LocalCarSkin");
}
