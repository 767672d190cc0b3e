/*
 * Checks local dates in three forms, as text, as a calendar date and as a number made of year,
 * month and day, including leap years and the turn of the year.
 */
#include "platform/services/calendar.h"

#include <gtest/gtest.h>

using services::LocalDate;

namespace {

TEST(LocalDate, ReadsOnlyRealDates) {
    // Text must match the form exactly, with two-digit months and nothing after the day, and must
    // name a real day: 2025 has no February 29.
    const std::pair<const char*, bool> cases[] = {
        {"2026-03-15", true}, {"2024-02-29", true},  {"2025-02-29", false}, {"2026-13-01", false},
        {"2026-3-15", false}, {"2026-03-15x", false}, {"", false},          {"abcd-ef-gh", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(services::parseLocalDate(text).has_value(), ok) << text;
    EXPECT_EQ(*services::parseLocalDate("2026-03-15"), (LocalDate{2026, 3, 15}));
}

TEST(LocalDate, DayOfYearStampAndNextDay) {
    EXPECT_EQ((LocalDate{2026, 1, 1}).dayOfYear(), 1);
    EXPECT_EQ((LocalDate{2024, 12, 31}).dayOfYear(), 366);
    EXPECT_EQ((LocalDate{2026, 3, 15}).stamp(), 20260315);
    EXPECT_EQ((LocalDate{2026, 12, 31}).next(), (LocalDate{2027, 1, 1}));
    EXPECT_EQ((LocalDate{2024, 2, 28}).next(), (LocalDate{2024, 2, 29}));
    EXPECT_EQ(services::dateFromStamp(20260315), (LocalDate{2026, 3, 15}));
    EXPECT_FALSE(services::dateFromStamp(20260230));
    // By the same scheme 74 would be year 0, month 0, day 74.
    EXPECT_FALSE(services::dateFromStamp(74));
}

}  // namespace
