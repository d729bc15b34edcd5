#pragma once
// The saves of a storage folder decoded for people: the player record, the skin progress and
// the seen house adverts, each as JSON, or null when its file is missing.
//
//   {"userPreferences": {...}, "skinUnlock": {...}, "seenAds": null}

#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "game/progress/progress_settings.hpp"

class SavesReport {
public:
    static constexpr const char* kSeenAdsFile = "/seenads.dat";

    struct Result {
        // Null when any file is damaged.
        engine::Json records;
        // One line for every file that exists and cannot be decoded: the file and the reason.
        std::vector<std::string> errors;
    };
    static Result Build(const ProgressSettings& settings);
};
