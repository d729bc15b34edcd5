// The advert record as the service sends it, and the request the game sends for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.hpp"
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
    // Read as a signed number this one would be -1.
    EXPECT_EQ(AdJson::Parse(R"({"ShowType": 18446744073709551615})")->ShowType, 0);
    EXPECT_EQ(AdJson::Parse(R"({"ShowType": -2147483648})")->ShowType, -2147483648);
}

TEST(AdJson, TextThatIsNotOneRecordGivesNone) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    for (const std::string& text :
         {std::string("not json"), std::string(""), std::string("[1]"), std::string("\"text\""),
          std::string("{\"AdName\": "), "{\"a\": " + deep + "}"}) {
        EXPECT_FALSE(AdJson::Parse(text)) << text.substr(0, 40);
    }
}

// An answer from outside is held to the same limits as any file: past one, it is refused with
// one error naming where it came from and where in it the limit was passed.
TEST(AdJson, AnAnswerPastAFileLimitIsOneErrorNamingTheSourceAndThePointer) {
    engine::JsonLimits limits;
    limits.maxBytes = 200;
    limits.maxDepth = 3;
    limits.maxKeys = 4;
    limits.maxItems = 2;
    struct Case {
        std::string text, pointer, message;
    };
    const Case cases[] = {
        {R"({"AdName": "a", "ShowType": 1, "AdUrl": "u", "AdImagePath": "p", "Extra": 0})", "",
         "more than the limit of 4 keys in one object"},
        {R"({"AdName": "a", "AddictionalText": [1, 2, 3]})", "/AddictionalText",
         "more than the limit of 2 items in one array"},
        {R"({"AdName": "a", "AdUrl": {"x": {"y": {}}}})", "/AdUrl/x/y",
         "nested deeper than the limit of 3 levels"},
        {R"({"AdName": ")" + std::string(200, 'a') + R"("})", "",
         "larger than the limit of 200 bytes"},
        {R"({"AdName": 1e400})", "/AdName", "number overflow"},
        {"[1]", "", "expected an object, found an array"},
    };
    for (const Case& c : cases) {
        try {
            AdJson::Read(c.text, "the house advert from http://h/ad", limits);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file, "the house advert from http://h/ad") << c.text;
            EXPECT_EQ(e.pointer, c.pointer) << c.text;
            EXPECT_THAT(e.message, ::testing::HasSubstr(c.message)) << c.text;
        }
    }
    // Right at every limit the record still reads.
    const AdJson ad = AdJson::Read(
        R"({"AdName": "a", "ShowType": 2, "AddictionalText": [1, 2], "AdUrl": {"x": {}}})",
        "the house advert", limits);
    EXPECT_EQ(ad.AdName, "a");
    EXPECT_EQ(ad.ShowType, 2);
    EXPECT_TRUE(ad.AddictionalText.empty());
}

}  // namespace
