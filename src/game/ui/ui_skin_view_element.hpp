#pragma once
// One garage tile: the car in one skin and its state, locked, unlocked or selected. A press
// asks the list to equip the skin (GameActions::OnSkinEquipRequest, locked tiles too: the list
// refuses them); the answer, OnSkinEquiped, tells every tile which one is selected now.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/image.hpp"
#include "game/progress/skin_data.hpp"

class UI_SkinViewElement : public engine::Behaviour {
public:
    // Shown when the skin is owned and not equipped.
    engine::Ref<engine::GameObject> unlockedPanel;
    // Shown when the skin is not owned.
    engine::Ref<engine::GameObject> lockedPanel;
    // Shown when the skin is equipped.
    engine::Ref<engine::GameObject> selectedPanel;
    // Every image of the tile that shows the car.
    std::vector<engine::Ref<engine::ui::Image>> carIcons;
    engine::AssetRef<SkinData> skin;
    // Whether the skin was owned when the tile was filled.
    bool unlocked = false;

    void OnEnable() override;
    void OnDisable() override;

    void Initialize(const engine::AssetRef<SkinData>& newSkin, bool isUnlocked, bool isEquiped);
    void SetState(bool selected);
    void RequestSkinEquip();

    template <class V>
    void Reflect(V& v) {
        v.Field("unlockedPanel", unlockedPanel);
        v.Field("lockedPanel", lockedPanel);
        v.Field("selectedPanel", selectedPanel);
        v.Field("carIcons", carIcons);
        v.Operation("RequestSkinEquip", &UI_SkinViewElement::RequestSkinEquip);
    }

private:
    void OnSkinEquiped(const engine::AssetRef<SkinData>& equiped);
};
