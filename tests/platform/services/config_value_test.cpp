/*
 * Runs a table of texts through the integer, floating-point and boolean readings of a config
 * value, showing which texts each one accepts and which it refuses.
 */
#include "platform/services/config_value.h"

#include <gtest/gtest.h>

using services::ConfigValue;
using services::ValueSource;

namespace {

TEST(ConfigValue, ReadsTextAsTheTypeAsked) {
    // An empty optional means the reading must be refused, not replaced by zero or false.
    struct Case {
        const char* text;
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // One text can suit several types: "1" is also true, but "30" is no boolean. Spaces around a
    // number are allowed, trailing letters are not. The row of twenty nines overflows 64 bits, so
    // it has no integer reading but still reads as the double 1e20.
    const Case cases[] = {
        {"30", 30, 30.0, std::nullopt},
        {" -7 ", -7, -7.0, std::nullopt},
        {"+5", 5, 5.0, std::nullopt},
        {"+-5", std::nullopt, std::nullopt, std::nullopt},
        {"2.5", std::nullopt, 2.5, std::nullopt},
        {"1", 1, 1.0, true},
        {"0", 0, 0.0, false},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"off", std::nullopt, std::nullopt, false},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, 1e20, std::nullopt},
    };
    for (const auto& c : cases) {
        ConfigValue v(c.text, ValueSource::Remote);
        EXPECT_EQ(v.toLong(), c.asLong) << '"' << c.text << '"';
        EXPECT_EQ(v.toDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.toBool(), c.asBool) << '"' << c.text << '"';
    }
}

}  // namespace
