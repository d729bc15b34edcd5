#pragma once
// The app's links to pages outside the game: its policies, the studio's other games, its fan
// page and its store page, for each platform. Authored in the release settings, and on the
// Globals where a scene overrides them.

#include <string>
#include <vector>

struct OutsideLinks {
    std::string privacyPolicyLink;
    std::string termsOfServiceLink;
    std::string ourGamesLink_Android;
    // Empty: the Android one.
    std::string ourGamesLink_IOS;
    std::string fanpageLink;
    std::string fanpageApplication;
    // Empty: the Android one.
    std::string rateAppLink_iOS;
    std::string rateAppLink_Android;

    // Every link left empty here is taken from `other`.
    void FillFrom(OutsideLinks other) {
        struct Collect {
            std::vector<const std::string*> links;
            void Field(const char*, const std::string& link) { links.push_back(&link); }
        } theirs;
        other.Reflect(theirs);
        struct Fill {
            const std::vector<const std::string*>& from;
            size_t next = 0;
            void Field(const char*, std::string& link) {
                if (link.empty()) link = *from[next];
                ++next;
            }
        } fill{theirs.links};
        Reflect(fill);
    }

    template <class V>
    void Reflect(V& v) {
        v.Field("privacyPolicyLink", privacyPolicyLink);
        v.Field("termsOfServiceLink", termsOfServiceLink);
        v.Field("ourGamesLink_Android", ourGamesLink_Android);
        v.Field("ourGamesLink_IOS", ourGamesLink_IOS);
        v.Field("fanpageLink", fanpageLink);
        v.Field("fanpageApplication", fanpageApplication);
        v.Field("rateAppLink_iOS", rateAppLink_iOS);
        v.Field("rateAppLink_Android", rateAppLink_Android);
    }
};
