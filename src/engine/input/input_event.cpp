/*
 * Turns input events into JSON and back, so that what a recorded run writes down can be read in
 * again. Both directions share one table of kind names and the same test for pointer and key
 * kinds, which decides the fields an object carries. Writing checks nothing; reading checks each
 * field it uses before converting it and stops at the first problem.
 */
#include "engine/input/input_event.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

using Kind = InputEvent::Kind;

// Searched by name when reading and by kind when writing. A kind missing here would be written
// without "kind", which InputEventFromJson refuses.
constexpr std::array kKindNames{
    std::pair{"down", Kind::PointerDown}, std::pair{"move", Kind::PointerMove},
    std::pair{"up", Kind::PointerUp},     std::pair{"cancel", Kind::PointerCancel},
    std::pair{"keyDown", Kind::KeyDown},  std::pair{"keyUp", Kind::KeyUp},
    std::pair{"quit", Kind::Quit},        std::pair{"pause", Kind::Pause},
    std::pair{"resume", Kind::Resume},
};

// Highest pointer accepted, itself included. The error text in InputEventFromJson spells the
// number out, so change both together.
constexpr int kMaxPointer = 63;

bool IsPointer(Kind kind) {
    return InputEvent{kind, 0, {}, KeyCode::None}.isPointer();
}

bool IsKey(Kind kind) {
    return InputEvent{kind, 0, {}, KeyCode::None}.isKey();
}

// Lets a check report and leave in one return statement; with a null `error` the message is
// dropped.
std::optional<InputEvent> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

Json InputEventToJson(const InputEvent& event) {
    Json out = Json::object();
    for (const auto& [name, kind] : kKindNames) {
        if (kind == event.kind) out["kind"] = name;
    }
    if (IsPointer(event.kind)) {
        out["pointer"] = event.pointerId;
        out["at"] = Json::array({event.position.x, event.position.y});
    } else if (IsKey(event.kind)) {
        for (const auto& [name, key] : EnumNames<KeyCode>::names) {
            if (key == event.key) out["key"] = name;
        }
    }
    return out;
}

std::optional<InputEvent> InputEventFromJson(const Json& json, std::string* error) {
    if (!json.is_object()) return Fail(error, "an input event is an object");
    const auto kindField = json.find("kind");
    if (kindField == json.end() || !kindField->is_string())
        return Fail(error, "an input event needs \"kind\"");
    const std::string& kindName = kindField->get_ref<const std::string&>();
    std::optional<Kind> kind;
    for (const auto& [name, k] : kKindNames) {
        if (kindName == name) kind = k;
    }
    if (!kind) return Fail(error, "unknown input kind \"" + kindName + "\"");
    InputEvent event;
    event.kind = *kind;
    if (IsPointer(*kind)) {
        // The range is tested as long long before narrowing to int: 4294967296 is refused here,
        // where a plain int conversion would typically wrap it to 0.
        const auto pointer = json.find("pointer");
        if (pointer == json.end() || !pointer->is_number_integer() ||
            pointer->get<long long>() < 0 || pointer->get<long long>() > kMaxPointer)
            return Fail(error, "\"pointer\" must be a whole number from 0 to 63");
        event.pointerId = pointer->get<int>();
        const auto at = json.find("at");
        if (at == json.end() || !at->is_array() || at->size() != 2 || !(*at)[0].is_number() ||
            !(*at)[1].is_number())
            return Fail(error, "\"at\" must be [x, y]");
        const double x = (*at)[0].get<double>(), y = (*at)[1].get<double>();
        // Screens are never wider than this; the bound keeps the float exact enough and finite.
        constexpr double kFar = 1e6;
        // NaN compares false with everything, so the distance tests alone would let it through.
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kFar || std::abs(y) > kFar)
            return Fail(error, "\"at\" must hold two numbers within a screen's reach");
        event.position = Vector2(static_cast<float>(x), static_cast<float>(y));
    } else if (IsKey(*kind)) {
        const auto key = json.find("key");
        if (key == json.end() || !key->is_string()) return Fail(error, "a key event needs \"key\"");
        for (const auto& [name, k] : EnumNames<KeyCode>::names) {
            if (name == key->get_ref<const std::string&>()) event.key = k;
        }
        // None doubles as "no name matched", so a key event never leaves here without a real key.
        if (event.key == KeyCode::None)
            return Fail(error, "unknown key \"" + key->get_ref<const std::string&>() + "\"");
    }
    // Fields the kind does not use keep their defaults: a quit has pointer 0 and key None.
    return event;
}

}  // namespace engine
