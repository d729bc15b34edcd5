#include "game/houseads/ad_json.hpp"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

constexpr int kMaxDepth = 16;

void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

std::optional<AdJson> AdJson::Parse(std::string_view text) {
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t,
                                                        nlohmann::json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    const nlohmann::json j = nlohmann::json::parse(text, limit, /*allow_exceptions=*/false);
    if (tooDeep || j.is_discarded() || !j.is_object()) return std::nullopt;
    AdJson ad;
    ReadText(j, "AdImagePath", ad.AdImagePath);
    ReadText(j, "AdName", ad.AdName);
    ReadText(j, "AddictionalText", ad.AddictionalText);
    ReadText(j, "AdditionalIntValue", ad.AdditionalIntValue);
    ReadText(j, "AdUrl", ad.AdUrl);
    ReadText(j, "ButtonPressed", ad.ButtonPressed);
    ReadText(j, "ButtonReleased", ad.ButtonReleased);
    const auto show = j.find("ShowType");
    if (show != j.end() && show->is_number_integer()) {
        const auto v = show->get<long long>();
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            ad.ShowType = static_cast<std::int32_t>(v);
    }
    return ad;
}
