#pragma once
// Puts a skin on one car model: every mesh renderer of the model that is active at that moment
// draws with the skin's material. The material is shared, not copied, so all cars in one skin
// use one material.

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/skin_data.hpp"

class SkinSetter : public engine::Behaviour {
public:
    // Authoring aid: a skin to preview on the model; not used in play.
    engine::AssetRef<SkinData> editorSkinSetter;

    void SetSkin(const SkinData& skin);
    // Authoring aid: applies editorSkinSetter when there is one.
    void SetEditorSkin();

    template <class V>
    void Reflect(V& v) {
        v.Field("editorSkinSetter", editorSkinSetter);
        v.Operation("SetEditorSkin", &SkinSetter::SetEditorSkin);
    }
};
