// The order-keeping object of authored data, and reading JSON text within the file limits.

#include "engine/core/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Objects are built key by key or parsed from generated text, then checked in two ways: walking
// them must give the written key order, and looking up a key must give its value. The sizes run
// from a few members to thousands, so that both ways of searching an object are used. The
// parameterised tests feed ParseJson texts that are malformed or at or past a limit, and check the
// pointer and message of the JsonError it throws.
std::vector<std::string> Keys(const engine::Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Small objects are searched in place, large ones through their index: both must agree.
TEST(JsonObjectTest, LookupsAndErasuresKeepTheWrittenOrderAtEverySize) {
    // The sizes lie closely around 16 as well as far below and above it, to catch mistakes where
    // the way of searching changes.
    for (int n : {3, 15, 16, 17, 200}) {
        engine::Json j = engine::Json::object();
        std::vector<std::string> expected;
        // Keys go in from the highest to the lowest, k2, k1, k0 for n = 3, so an object that
        // sorted its keys would fail.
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
        // Since the keys run downwards, k(n/2) stands at position n - 1 - n/2: for n = 16 that is
        // k8 at position 7.
        expected.erase(expected.begin() + (n - 1 - n / 2));
        EXPECT_EQ(Keys(j), expected) << n;
        EXPECT_FALSE(j.contains("k" + std::to_string(n / 2))) << n;
        for (int i = 0; i < n; ++i) {
            if (i != n / 2) {
                EXPECT_EQ(j.at("k" + std::to_string(i)), i) << n << " " << i;
            }
        }
        // The copy must have its own members and lookup, so a key added to it may not show up in
        // j.
        engine::Json copy = j;
        copy["new"] = true;
        EXPECT_EQ(copy.at("new"), true);
        EXPECT_FALSE(j.contains("new"));
        // After clearing, an old key must not be found through leftovers of the former lookup, and
        // a key used before can be added anew.
        j.clear();
        EXPECT_FALSE(j.contains(expected.front()));
        j["k0"] = 1;
        EXPECT_EQ(j.at("k0"), 1);
    }
}

// The index keeps four bytes of each key's hash, from a 64-bit hash here and a 32-bit one on wasm
// and 32-bit phones: a 32-bit word keeps all its bits, a 64-bit one mixes its halves.
TEST(JsonObjectTest, AHashWordOfEitherWidthKeepsItsBits) {
    using Members = engine::Json::object_t;
    struct Case {
        std::uint64_t word;
        bool narrow;
        std::uint32_t folded;
    };
    for (const Case& c :
         {Case{0x9e3779b9u, true, 0x9e3779b9u}, Case{0x00000001u, true, 0x00000001u},
          Case{0x0000000100000000ull, false, 0x00000001u},
          Case{0x9e3779b97f4a7c15ull, false, 0x9e3779b9u ^ 0x7f4a7c15u}}) {
        const std::uint32_t folded =
            c.narrow ? Members::Fold(static_cast<std::uint32_t>(c.word)) : Members::Fold(c.word);
        EXPECT_EQ(folded, c.folded) << std::hex << c.word;
    }
}

TEST(JsonObjectTest, ARepeatedKeyInTheTextKeepsOneMember) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i % 20) + "\": " + std::to_string(i) + ",";
    // Turns the trailing comma into the closing brace, which keeps the text valid.
    text.back() = '}';
    const engine::Json j = engine::ParseJson(text);
    EXPECT_EQ(j.size(), 20u);
    EXPECT_EQ(Keys(j).front(), "k0");
}

// A key written twice keeps its first place and its last value, small object or large, and the
// members after it are still found once it is dropped.
TEST(JsonObjectTest, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValueAtEverySize) {
    for (int n : {2, 15, 16, 40, 3000}) {
        std::string text = "{";
        for (int i = 0; i < n; ++i)
            text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
        // The repeats change the type, from a number to a string and to an object, so the old
        // value has to be replaced as a whole.
        text += R"("k0": "last", "k1": {"inner": true}, "end": 1})";
        const engine::Json j = engine::ParseJson(text);
        // The n keys plus "end". The two repeats add no member, so n = 2 gives 3.
        ASSERT_EQ(j.size(), static_cast<size_t>(n) + 1) << n;
        const std::vector<std::string> keys = Keys(j);
        EXPECT_EQ(keys[0], "k0") << n;
        EXPECT_EQ(keys[1], "k1") << n;
        EXPECT_EQ(keys.back(), "end") << n;
        EXPECT_EQ(j.at("k0"), "last") << n;
        EXPECT_EQ(j.at("k1").at("inner"), true) << n;
        EXPECT_EQ(j.at("end"), 1) << n;
        for (int i = 2; i < n; ++i)
            ASSERT_EQ(j.at("k" + std::to_string(i)), i) << n;
    }
}

// Large objects inside large ones, opened before and after the outer one starts its index, with
// keys written twice in each: every object finds its own keys and only those.
TEST(JsonObjectTest, LargeObjectsInsideLargeObjectsEachFindTheirOwnKeys) {
    // Writes an object of n members whose values are their own numbers, except that member at
    // holds inside, and then repeats the first key with -1. For example ("in", 2, "[]", 1) gives
    // {"in0": 0,"in1": [],"in0": -1}. The size stays n, and an at of -1 nests nothing.
    auto object = [](const std::string& prefix, int n, const std::string& inside, int at) {
        std::string text = "{";
        for (int i = 0; i < n; ++i) {
            text += "\"" + prefix + std::to_string(i) + "\": ";
            text += i == at ? inside : std::to_string(i);
            text += ",";
        }
        return text + "\"" + prefix + "0\": -1}";
    };
    for (int at : {3, 15, 16, 17, 30}) {
        // Three levels: "deep" with 20 keys inside in25, and "in" with 40 keys inside the outer
        // member at.
        const std::string inner = object("in", 40, object("deep", 20, "0", -1), 25);
        const engine::Json j = engine::ParseJson(object("out", 40, inner, at));
        ASSERT_EQ(j.size(), 40u) << at;
        const engine::Json& in = j.at("out" + std::to_string(at));
        ASSERT_EQ(in.size(), 40u) << at;
        EXPECT_EQ(in.at("in25").size(), 20u) << at;
        EXPECT_EQ(in.at("in25").at("deep0"), -1) << at;
        EXPECT_EQ(in.at("in0"), -1) << at;
        EXPECT_EQ(j.at("out0"), -1) << at;
        // Starts at 1 because member 0 holds -1 from the repeated key. The members that hold
        // nested objects are skipped, as their value is not their number.
        for (int i = 1; i < 40; ++i) {
            if (i != at) {
                ASSERT_EQ(j.at("out" + std::to_string(i)), i) << at << " " << i;
            }
            if (i != 25) {
                ASSERT_EQ(in.at("in" + std::to_string(i)), i) << at << " " << i;
            }
            EXPECT_FALSE(j.contains("in" + std::to_string(i))) << at;
            EXPECT_FALSE(in.contains("out" + std::to_string(i))) << at;
        }
    }
}

// What reading builds is the ordinary object: it grows and copies like one built in code.
TEST(JsonObjectTest, AReadObjectTakesNewKeysAndCopiesWithItsIndex) {
    std::string text = "{";
    for (int i = 0; i < 100; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    engine::Json j = engine::ParseJson(text + "}");
    // Assigning to a key that was read must change it in place: k50 stays at position 50, and only
    // "new" adds a member, making 101.
    j["k50"] = "changed";
    j["new"] = 1;
    const engine::Json copy = j;
    EXPECT_EQ(copy.size(), 101u);
    EXPECT_EQ(copy.at("k50"), "changed");
    EXPECT_EQ(copy.at("new"), 1);
    EXPECT_EQ(copy.at("k99"), 99);
    EXPECT_EQ(Keys(copy)[50], "k50");
}

// The pointer gives the place in the document where reading stopped, and message is only a part of
// the full error text.
struct BadText {
    const char* what;
    std::string text;
    std::string pointer;
    std::string message;
};

class ParseJsonTest : public ::testing::TestWithParam<BadText> {};

TEST_P(ParseJsonTest, BadTextIsOneJsonErrorNamingWhereItStopped) {
    engine::JsonLimits limits;
    // Low limits keep the texts for depth and length short. They are far above what the other
    // cases need, so those fail for their own reason.
    limits.maxDepth = 8;
    limits.maxBytes = 1000;
    try {
        engine::ParseJson(GetParam().text, limits);
        // Reached only if the text was read without an error. Only JsonError is caught below, so
        // another type of exception also fails the test.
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
        BadText{"BadUtf8", "[\"\xff\"]", "/0", "not valid JSON"},
        // Whatever follows the document but white space is not JSON, a NUL byte included.
        BadText{"GarbageAfterNul", std::string(R"({"objects":[]})") + '\0' + "{{{{", "",
                "NUL byte at offset 14"},
        BadText{"NulAtTheEnd", std::string("[1]") + '\0', "", "NUL byte at offset 3"},
        BadText{"NulInsideAString", std::string("[\"a") + '\0' + "b\"]", "",
                "NUL byte at offset 3"},
        BadText{"SecondDocument", "[1] [2]", "", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.what); });

// When read is true no error is expected, so pointer and message are left empty and are not looked
// at.
struct CountCase {
    const char* what;
    std::string text;
    bool read;            // within the limits
    std::string pointer;  // else: the object or array past its limit
    std::string message;
};

class JsonCountLimitTest : public ::testing::TestWithParam<CountCase> {};

// Keys in one object and items in one array: up to the limit is read, one more is refused with
// the pointer of the object or array that holds too many.
TEST_P(JsonCountLimitTest, CountsUpToTheLimitAreReadAndOneMoreIsNamed) {
    engine::JsonLimits limits;
    limits.maxKeys = 3;
    limits.maxItems = 4;
    const CountCase& c = GetParam();
    try {
        engine::ParseJson(c.text, limits);
        // Getting here means the text was accepted, which is right only for the cases marked as
        // read.
        EXPECT_TRUE(c.read) << c.text;
    } catch (const engine::JsonError& e) {
        EXPECT_FALSE(c.read) << c.text << ": " << e.what();
        EXPECT_EQ(e.pointer, c.pointer);
        EXPECT_THAT(e.message, HasSubstr(c.message));
    }
}

// Each container is counted by itself: [1, 2, 3, [4, 5, 6, 7]] holds seven numbers but only four
// items on either level. The pointer names the container and not the surplus member, so an empty
// one means the whole document. Four repeats of "a" would leave one member, but are refused
// because keys are counted as they are read.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonCountLimitTest,
    ::testing::Values(CountCase{"KeysAtTheLimit", R"({"a": 1, "b": 2, "c": 3})", true, "", ""},
                      CountCase{"ItemsAtTheLimit", "[1, 2, 3, [4, 5, 6, 7]]", true, "", ""},
                      CountCase{"OneKeyTooMany", R"({"a": 1, "b": 2, "c": 3, "d": 4})", false, "",
                                "more than the limit of 3 keys in one object"},
                      CountCase{"OneItemTooMany", "[1, 2, 3, 4, 5]", false, "",
                                "more than the limit of 4 items in one array"},
                      CountCase{"KeysDeepInside", R"({"a": [0, {"x": 1, "y": 2, "z": 3, "w": 4}]})",
                                false, "/a/1", "keys in one object"},
                      CountCase{"ItemsDeepInside", R"({"a": {"b~/": [[], [1, 2, 3, 4, 5]]}})",
                                false, "/a/b~0~1/1", "items in one array"},
                      CountCase{"ContainersCountAsItems", "[[], {}, [], {}, []]", false, "",
                                "items in one array"},
                      // A repeated key is still a key read.
                      CountCase{"RepeatedKeysCount", R"({"a": 1, "a": 2, "a": 3, "a": 4})", false,
                                "", "keys in one object"}),
    [](const auto& info) { return std::string(info.param.what); });

// Eight brackets are exactly the limit, the counterpart of the refused texts above, which open a
// ninth. The eight indexes reach the number inside.
TEST(ParseJsonTest, NestingUpToTheLimitIsRead) {
    engine::JsonLimits limits;
    limits.maxDepth = 8;
    EXPECT_EQ(engine::ParseJson("[[[[[[[[1]]]]]]]]", limits)[0][0][0][0][0][0][0][0], 1);
}

}  // namespace
