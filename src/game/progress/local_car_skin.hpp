#pragma once
// A display car outside the race, such as the garage's preview car: it wears the player's
// equipped skin and changes as soon as another one is equipped.

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"

class LocalCarSkin : public engine::Behaviour {
public:
    engine::AssetRef<SkinsLibrary> skinsLibrary;
    // The setter on the same object, found when created.
    engine::Ref<SkinSetter> skinSetter;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("skinsLibrary", skinsLibrary);
    }

private:
    void SetSkin(const engine::AssetRef<SkinData>& skin);
};
