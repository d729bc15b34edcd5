#pragma once
// The house adverts the player clicked through, kept across starts in "seenads.dat" (plain,
// compact JSON: {"listOfVisitedAds":["a","b"]}) so that they are not shown again. Loaded once
// when the component wakes, within the file limits of every file from outside; a file that is
// not a record is logged and the list starts empty, to be rewritten at the next addition.
// Afterwards memory is the reference and the file is only written.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/reflect.hpp"

struct VisitedAds {
    std::vector<std::string> listOfVisitedAds;
};

class WatchedAdsSerializer : public engine::Behaviour {
public:
    static constexpr const char* kFileName = "/seenads.dat";

    VisitedAds visitedAds;
    std::string savePath;

    void Awake() override;

    // Appends (duplicates allowed) and rewrites the file.
    void AddSeenAd(const std::string& adName);
    // Exact, case-sensitive.
    bool WasAdVisited(const std::string& adName) const;

    // The record in the file's text, read within the file limits. Throws engine::LoadError
    // naming `source` and where in the text, when it is not a record or passes a limit; a
    // missing list is an empty one.
    static VisitedAds Read(std::string_view text, const std::string& source,
                           const engine::JsonLimits& limits = engine::JsonReadLimits());
    static VisitedAds FromJson(const engine::Json& j, const std::string& source);
    // The same, empty for text that is not one.
    static VisitedAds Parse(const std::string& text);
    static std::string Serialize(const VisitedAds& ads);

    template <class V>
    void Reflect(V&) {}
};
