// The advert record as the service sends it, and the request the game sends for it.

#include <gtest/gtest.h>

#include "game/houseads/ad_json.hpp"

namespace {

TEST(AdJson, ReadsEveryKeyAsSpelled) {
    const auto ad = AdJson::Parse(R"({"AdImagePath": "http://h/a.png", "AdName": "summer",
        "ShowType": 1, "AddictionalText": "t", "AdditionalIntValue": "7", "AdUrl": "https://h/",
        "ButtonPressed": "http://h/p.png", "ButtonReleased": "http://h/r.png", "Extra": 3})");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->AdImagePath, "http://h/a.png");
    EXPECT_EQ(ad->AdName, "summer");
    EXPECT_EQ(ad->ShowType, 1);
    EXPECT_EQ(ad->AddictionalText, "t");
    EXPECT_EQ(ad->AdditionalIntValue, "7");
    EXPECT_EQ(ad->AdUrl, "https://h/");
    EXPECT_EQ(ad->ButtonPressed, "http://h/p.png");
    EXPECT_EQ(ad->ButtonReleased, "http://h/r.png");
}

TEST(AdJson, MissingOrMisspelledKeysLeaveFieldsEmpty) {
    const auto ad = AdJson::Parse(R"({"AdName": "x", "AdditionalText": "wrong spelling",
                                      "ShowType": "1"})");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->ShowType, 0);  // only a number counts
    EXPECT_TRUE(ad->AddictionalText.empty());
    EXPECT_TRUE(AdJson::Parse("{}")->AdName.empty());
    const auto huge = AdJson::Parse(R"({"ShowType": 99999999999})");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->ShowType, 0);
}

TEST(AdJson, TextThatIsNotOneRecordGivesNone) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    for (const std::string& text :
         {std::string("not json"), std::string(""), std::string("[1]"), std::string("\"text\""),
          std::string("{\"AdName\": "), "{\"a\": " + deep + "}"}) {
        EXPECT_FALSE(AdJson::Parse(text)) << text.substr(0, 40);
    }
}

}  // namespace
