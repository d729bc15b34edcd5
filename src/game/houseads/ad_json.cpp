/*
 * Turns the text of one advert into a record, field by field, and is strict only about the whole:
 * text that does not parse or is not an object is an error, while a single bad field just keeps
 * its default. Read does the work and throws; Parse wraps it for callers that only need to know
 * whether there is a record.
 */
#include "game/houseads/ad_json.hpp"

#include <limits>

namespace {

void ReadText(const engine::Json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    // A value of another type, such as a number, is passed over like a missing key.
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

AdJson AdJson::Read(std::string_view text, const std::string& source,
                    const engine::JsonLimits& limits) {
    engine::Json j;
    try {
        j = engine::ParseJson(text, limits);
    } catch (const engine::JsonError& e) {
        // Rethrown as a LoadError to add the source and to give callers, Parse among them, one
        // error type to catch.
        throw engine::LoadError(source, e.pointer, e.message);
    }
    if (!j.is_object()) {
        throw engine::LoadError(
            source, "", std::string("expected an object, found ") + engine::JsonTypeName(j));
    }
    AdJson ad;
    ReadText(j, "AdImagePath", ad.AdImagePath);
    ReadText(j, "AdName", ad.AdName);
    ReadText(j, "AddictionalText", ad.AddictionalText);
    ReadText(j, "AdditionalIntValue", ad.AdditionalIntValue);
    ReadText(j, "AdUrl", ad.AdUrl);
    ReadText(j, "ButtonPressed", ad.ButtonPressed);
    ReadText(j, "ButtonReleased", ad.ButtonReleased);
    // A number out of range counts as missing. A large unsigned one is compared as such: as a
    // signed number 2^64 - 1 would read as -1.
    using Range = std::numeric_limits<std::int32_t>;
    const auto show = j.find("ShowType");
    if (show != j.end() && show->is_number_unsigned()) {
        const auto v = show->get<std::uint64_t>();
        // 2 is stored, while 3000000000 is above 2147483647 and leaves ShowType at 0.
        if (v <= static_cast<std::uint64_t>(Range::max()))
            ad.ShowType = static_cast<std::int32_t>(v);
    } else if (show != j.end() && show->is_number_integer()) {
        const auto v = show->get<std::int64_t>();
        if (v >= Range::min() && v <= Range::max()) ad.ShowType = static_cast<std::int32_t>(v);
    }
    return ad;
}

std::optional<AdJson> AdJson::Parse(std::string_view text) {
    try {
        return Read(text, "the house advert");
    } catch (const engine::LoadError&) {
        return std::nullopt;
    }
}
