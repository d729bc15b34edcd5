#pragma once
// The garage's list of skins: one tile per skin of the library, in library order, made once
// when the garage opens. It equips what a tile asks for when the player owns it, saves the
// record and tells every tile (and the preview car) through GameActions::OnSkinEquiped.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/progress/skins_library.hpp"
#include "game/ui/ui_skin_view_element.hpp"

class UI_SkinsList : public engine::Behaviour {
public:
    engine::AssetRef<SkinsLibrary> skinsLibrary;
    // Receives the tiles.
    engine::Ref<engine::ui::RectTransform> content;
    // A tile: a prefab with a UI_SkinViewElement on its root.
    engine::AssetRef<engine::Prefab> skinElementTemplate;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The tiles made, in library order.
    const std::vector<engine::Ref<UI_SkinViewElement>>& tiles() const { return tiles_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("skinsLibrary", skinsLibrary);
        v.Field("content", content);
        v.Field("skinElementTemplate", skinElementTemplate);
    }

private:
    void OnSkinEquipRequest(const engine::AssetRef<SkinData>& skin);

    std::vector<engine::Ref<UI_SkinViewElement>> tiles_;
};
