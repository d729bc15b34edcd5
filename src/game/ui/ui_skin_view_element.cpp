/*
 * Fills one garage tile and switches its three panels. Initialize stores the skin and its
 * ownership and sets the first state; later states come from the equip event, received only while
 * the tile is enabled. A press raises a request and leaves the panels alone until the answer
 * arrives.
 */
#include "game/ui/ui_skin_view_element.hpp"

#include "game/foundation/game_actions.hpp"

namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool on) {
    if (engine::GameObject* go = panel.get()) go->SetActive(on);
}

}  // namespace

void UI_SkinViewElement::OnEnable() {
    GameActions::OnSkinEquiped.Register(this, &UI_SkinViewElement::OnSkinEquiped);
}

void UI_SkinViewElement::OnDisable() {
    GameActions::OnSkinEquiped.Unregister(this, &UI_SkinViewElement::OnSkinEquiped);
}

void UI_SkinViewElement::Initialize(const engine::AssetRef<SkinData>& newSkin, bool isUnlocked,
                                    bool isEquiped) {
    skin = newSkin;
    unlocked = isUnlocked;
    for (const auto& icon : carIcons) {
        if (engine::ui::Image* image = icon.get()) image->sprite = skin ? skin->Icon() : nullptr;
    }
    SetState(isEquiped);
}

void UI_SkinViewElement::SetState(bool selected) {
    if (selected) {
        Show(unlockedPanel, false);
        Show(lockedPanel, false);
        Show(selectedPanel, true);
        return;
    }
    // Ownership matters only for a tile that is not selected; it is the value stored by
    // Initialize.
    Show(selectedPanel, false);
    Show(unlockedPanel, unlocked);
    Show(lockedPanel, !unlocked);
}

void UI_SkinViewElement::RequestSkinEquip() {
    if (skin) GameActions::OnSkinEquipRequest.Raise(skin);
}

void UI_SkinViewElement::OnSkinEquiped(const engine::AssetRef<SkinData>& equiped) {
    // Skins match by ID; an empty skin on either side means not selected.
    SetState(skin && equiped && skin->ID() == equiped->ID());
}
