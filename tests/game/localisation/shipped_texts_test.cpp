// The shipped language documents' promises: the completed screen's rewarded way on only goes on
// to the next level after an advert, so its label says just that, an advert mark and the
// document's own NEXT, in every language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/localisation/ini_file.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ShippedTexts, TheRewardedWayOnIsAnAdvertMarkAndNextInEveryLanguage) {
    int documents = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SPRINGSHOT_ASSETS) / "languages")) {
        if (entry.path().extension() != ".ini") continue;
        ++documents;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const IniFile ini = IniFile::Parse(text.str());
        const std::optional<std::string> next = ini.Get("level_completed_next", "text");
        const std::optional<std::string> withAdvert = ini.Get("level_completed_next_ad", "text");
        ASSERT_TRUE(next && withAdvert);
        EXPECT_EQ(*withAdvert, "\u25B6 " + *next);
    }
    EXPECT_GE(documents, 8);
}

}  // namespace
