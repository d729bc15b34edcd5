// The order-keeping object of authored data, and reading JSON text within the file limits.

#include "engine/core/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

std::vector<std::string> Keys(const engine::Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Small objects are searched in place, large ones through their index: both must agree.
TEST(JsonObjectTest, LookupsAndErasuresKeepTheWrittenOrderAtEverySize) {
    for (int n : {3, 15, 16, 17, 200}) {
        engine::Json j = engine::Json::object();
        std::vector<std::string> expected;
        for (int i = n - 1; i >= 0; --i) {
            j["k" + std::to_string(i)] = i;
            expected.push_back("k" + std::to_string(i));
        }
        ASSERT_EQ(Keys(j), expected) << n;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(j.at("k" + std::to_string(i)), i) << n;
        EXPECT_FALSE(j.contains("k" + std::to_string(n)));
        // Erasing from the middle moves the later members: lookups must follow them.
        j.erase("k" + std::to_string(n / 2));
        expected.erase(expected.begin() + (n - 1 - n / 2));
        EXPECT_EQ(Keys(j), expected) << n;
        EXPECT_FALSE(j.contains("k" + std::to_string(n / 2))) << n;
        for (int i = 0; i < n; ++i) {
            if (i != n / 2) {
                EXPECT_EQ(j.at("k" + std::to_string(i)), i) << n << " " << i;
            }
        }
        engine::Json copy = j;
        copy["new"] = true;
        EXPECT_EQ(copy.at("new"), true);
        EXPECT_FALSE(j.contains("new"));
        j.clear();
        EXPECT_FALSE(j.contains(expected.front()));
        j["k0"] = 1;
        EXPECT_EQ(j.at("k0"), 1);
    }
}

TEST(JsonObjectTest, ARepeatedKeyInTheTextKeepsOneMember) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i % 20) + "\": " + std::to_string(i) + ",";
    text.back() = '}';
    const engine::Json j = engine::ParseJson(text);
    EXPECT_EQ(j.size(), 20u);
    EXPECT_EQ(Keys(j).front(), "k0");
}

struct BadText {
    const char* what;
    std::string text;
    std::string pointer;
    std::string message;
};

class ParseJsonTest : public ::testing::TestWithParam<BadText> {};

TEST_P(ParseJsonTest, BadTextIsOneJsonErrorNamingWhereItStopped) {
    engine::JsonLimits limits;
    limits.maxDepth = 8;
    limits.maxBytes = 1000;
    try {
        engine::ParseJson(GetParam().text, limits);
        ADD_FAILURE() << "read " << GetParam().text;
    } catch (const engine::JsonError& e) {
        EXPECT_EQ(e.pointer, GetParam().pointer);
        EXPECT_THAT(e.message, HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseJsonTest,
    ::testing::Values(
        BadText{"Syntax", R"({"a": [1, 2,)", "/a/2", "not valid JSON"},
        BadText{"HugeNumber", R"({"a": {"b~/c": [0, 1e400]}})", "/a/b~0~1c/1", "number overflow"},
        BadText{"HugeInteger", "[" + std::string(400, '9') + "]", "/0", "number overflow"},
        BadText{"HugeNegative", "-1e309", "", "number overflow"},
        BadText{"TooDeep", "[[[[[[[[[[]]]]]]]]]]", "/0/0/0/0/0/0/0/0",
                "deeper than the limit of 8"},
        BadText{"TooDeepObjects", R"({"a":{"a":{"a":{"a":{"a":{"a":{"a":{"a":{}}}}}}}}})",
                "/a/a/a/a/a/a/a/a", "deeper than the limit"},
        BadText{"TooLong", "\"" + std::string(1000, 'x') + "\"", "", "larger than the limit"},
        BadText{"BadUtf8", "[\"\xff\"]", "/0", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ParseJsonTest, NestingUpToTheLimitIsRead) {
    engine::JsonLimits limits;
    limits.maxDepth = 8;
    EXPECT_EQ(engine::ParseJson("[[[[[[[[1]]]]]]]]", limits)[0][0][0][0][0][0][0][0], 1);
}

}  // namespace
