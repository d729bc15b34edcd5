#pragma once
// One house advert as the house-ads service describes it. Keys are read exactly as spelled,
// "AddictionalText" included; other keys are ignored and a missing one leaves its field empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

    // The record in `text`, or none when it is not one JSON object (nesting is bounded, so a
    // hostile answer cannot exhaust the stack).
    static std::optional<AdJson> Parse(std::string_view text);
};
