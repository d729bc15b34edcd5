#pragma once
// The game's start-up, on the first scene: the banner advert, the screen kept awake, vertical
// sync off at 60 frames per second, the default skins owned and one equipped, and then the level
// the player has reached, through the fading loader. The game opens in the level, not the menu.

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "game/foundation/levels_list.hpp"
#include "game/progress/skins_library.hpp"

class LoadingScene : public engine::Behaviour {
public:
    static constexpr int kFrameRate = 60;

    engine::AssetRef<SkinsLibrary> skins;
    engine::AssetRef<LevelsList> levels;

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("skins", skins);
        v.Field("levels", levels);
    }
};
