#pragma once
// The house adverts the player clicked through, kept across starts in "seenads.dat" (plain,
// compact JSON: {"listOfVisitedAds":["a","b"]}) so that they are not shown again. Loaded once
// when the component wakes; afterwards memory is the reference and the file is only written.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

struct VisitedAds {
    std::vector<std::string> listOfVisitedAds;
};

class WatchedAdsSerializer : public engine::Behaviour {
public:
    static constexpr const char* kFileName = "/seenads.dat";
    // A larger file is not read: the list starts empty and is rewritten at the next addition.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    VisitedAds visitedAds;
    std::string savePath;

    void Awake() override;

    // Appends (duplicates allowed) and rewrites the file.
    void AddSeenAd(const std::string& adName);
    // Exact, case-sensitive.
    bool WasAdVisited(const std::string& adName) const;

    // The record in the file's text; empty for text that is not one.
    static VisitedAds Parse(const std::string& text);
    static std::string Serialize(const VisitedAds& ads);

    template <class V>
    void Reflect(V&) {}
};
