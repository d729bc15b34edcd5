/*
 * Points the renderers under the object at the skin's material and remembers nothing of the
 * earlier one, so going back means setting the earlier skin again.
 */
#include "game/progress/skin_setter.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh_renderer.hpp"

void SkinSetter::SetSkin(const SkinData& skin) {
    // Renderers on inactive objects keep what they had.
    for (engine::MeshRenderer* renderer :
         gameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
        renderer->sharedMaterial = skin.Material();
    }
}

void SkinSetter::SetEditorSkin() {
    engine::log::Info("Skin Canged");
    if (editorSkinSetter) SetSkin(*editorSkinSetter);
}
