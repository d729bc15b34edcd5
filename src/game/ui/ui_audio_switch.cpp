/*
 * Maps a switch name to a field of the player record and mirrors that field in a graphic's alpha.
 * Switch does the lookup for both Toggle and IsOn, and the component keeps no copy of the value,
 * so the record remains the single source of the state.
 */
#include "game/ui/ui_audio_switch.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/progress/user_preferences.hpp"

void UI_AudioSwitch::Awake() {
    if (!icon)
        icon = engine::Ref<engine::ui::Graphic>(
            gameObject().GetComponentInChildren<engine::ui::Graphic>());
    if (switchName != "sound" && switchName != "music")
        engine::log::Error("UI_AudioSwitch on '{}': unknown switch \"{}\"", gameObject().name(),
                           switchName);
}

// Reading the record at each enable picks up a value that changed while the button was hidden.
void UI_AudioSwitch::OnEnable() {
    Show();
}

bool* UI_AudioSwitch::Switch() const {
    UserPreferences* preferences = UserPreferences::instance();
    if (!preferences) return nullptr;
    if (switchName == "sound") return &preferences->playerData.sound;
    if (switchName == "music") return &preferences->playerData.music;
    return nullptr;
}

bool UI_AudioSwitch::IsOn() const {
    const bool* value = Switch();
    return value && *value;
}

void UI_AudioSwitch::Toggle() {
    // A non-null pointer also means that the record exists, so the Save call below needs no check
    // of its own.
    bool* value = Switch();
    if (!value) return;
    *value = !*value;
    // A record that cannot be written keeps the new value for this run; Save logged why.
    UserPreferences::instance()->Save();
    Show();
}

void UI_AudioSwitch::Show() {
    engine::ui::Graphic* graphic = icon.get();
    if (!graphic) return;
    // The colour is copied back with only its alpha changed, which keeps the graphic's tint.
    engine::Color c = graphic->color;
    c.a = IsOn() ? 1.0f : offAlpha;
    graphic->color = c;
}
