// How events are written to the SDK files: keys in order, each value in its own type.

#include "sdk/events/event_params.hpp"

#include <gtest/gtest.h>

namespace {

struct ValueCase {
    const char* name;
    sdk::ParamValue value;
    const char* written;
};

class ParamValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParamValueTest, IsWrittenInItsType) {
    const ValueCase& c = GetParam();
    const sdk::EventParams params{{"v", c.value}};
    EXPECT_EQ(params.ToJson().dump(), std::string("{\"v\":") + c.written + "}");
}

INSTANTIATE_TEST_SUITE_P(Cases, ParamValueTest,
                         ::testing::Values(ValueCase{"WholeFloatKeepsItsPoint", 12.0f, "12.0"},
                                           ValueCase{"FloatShortestForm", 0.1f, "0.1"},
                                           ValueCase{"NegativeFloat", -2.5f, "-2.5"},
                                           ValueCase{"Int", std::int32_t{12}, "12"},
                                           ValueCase{"NegativeInt", std::int32_t{-7}, "-7"},
                                           ValueCase{"Bool", true, "true"},
                                           ValueCase{"Text", std::string("level_3"), "\"level_3\""},
                                           ValueCase{"TextIsEscaped", std::string("a\"b"),
                                                     "\"a\\\"b\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventParamsTest, KeysKeepTheOrderTheyWereAddedIn) {
    sdk::EventParams params;
    params.Add("z", 1).Add("a", "text").Add("m", false);
    EXPECT_EQ(params.ToJson().dump(), R"({"z":1,"a":"text","m":false})");
    const sdk::RecordedEvent event{"level_start", params};
    EXPECT_EQ(event.ToJson().dump(),
              R"({"name":"level_start","params":{"z":1,"a":"text","m":false}})");
}

}  // namespace
