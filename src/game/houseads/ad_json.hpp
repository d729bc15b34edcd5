#pragma once
// One house advert as the house-ads service describes it. Keys are read exactly as spelled,
// "AddictionalText" included; other keys are ignored and a missing one leaves its field empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

enum class AdShowType : std::int32_t { FullScreen = 1, SpecialBanner = 2 };

struct AdJson {
    std::string AdImagePath;
    std::string AdName;
    // An AdShowType as sent; 0 when missing, and any other number is kept as it came.
    std::int32_t ShowType = 0;
    std::string AddictionalText;
    std::string AdditionalIntValue;
    std::string AdUrl;
    std::string ButtonPressed;
    std::string ButtonReleased;

    // The record in `text`, read within the file limits like every file from outside. Throws
    // engine::LoadError naming `source` and where in the text, when it is not one JSON object
    // or passes a limit.
    static AdJson Read(std::string_view text, const std::string& source,
                       const engine::JsonLimits& limits = engine::JsonReadLimits());
    // The same, none instead of the error.
    static std::optional<AdJson> Parse(std::string_view text);
};
