#pragma once
// One skin for the player's car: an icon for the screens and a material for the car body.
// Records keep skins by ID.
//
//   {"type": "SkinData", "id": "red", "icon": "skins/icons/red.json",
//    "material": "materials/skin_red.json", "isDefault": false}

#include <string>
#include <utility>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/material.hpp"
#include "game/progress/sprite.hpp"

class SkinData : public engine::Asset {
public:
    SkinData() = default;
    // A skin made in code rather than loaded.
    explicit SkinData(std::string id, bool isDefault = false,
                      engine::AssetRef<::Material> material = nullptr,
                      engine::AssetRef<Sprite> icon = nullptr)
        : id(std::move(id)),
          icon(std::move(icon)),
          material(std::move(material)),
          isDefault(isDefault) {}

    const std::string& ID() const { return id; }
    const engine::AssetRef<Sprite>& Icon() const { return icon; }
    const engine::AssetRef<::Material>& Material() const { return material; }
    // Owned from the first start; never earned, so never in the unlock order.
    bool IsDefault() const { return isDefault; }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("icon", icon);
        v.Field("material", material);
        v.Field("isDefault", isDefault);
    }

private:
    std::string id;
    engine::AssetRef<Sprite> icon;
    engine::AssetRef<::Material> material;
    bool isDefault = false;
};
