/*
 * Checks which texts ParseWholeNumber reads as an int and which it answers with an empty optional.
 */
#include "progress/whole_number.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseWholeNumber, AcceptsDecimalWithSignAndBlanks) {
    // 2147483647 is the largest 32-bit int. One more is refused and does not wrap round to a
    // negative number.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"37", 37},
        {" 37", 37},
        {"37 \t", 37},
        {"037", 37},
        {"+5", 5},
        {"-5", -5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"3 7", std::nullopt},
        {"37a", std::nullopt},
        {"+-5", std::nullopt},
        {"-", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseWholeNumber(text), expected) << '"' << text << '"';
    }
}

}  // namespace
