/*
 * Converts calendar dates between text, whole-number stamps and fields, and steps through them.
 * Both parsers end in the same validity check, so neither returns a date that does not exist.
 */
#include "platform/services/calendar.h"

#include <cstdio>
#include <ctime>

namespace services {
namespace {

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; valid() tests it before calling here.
int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

bool valid(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysIn(year, month);
}

}  // namespace

// For 2024-03-01: 1 + 31 + 29 = 61.
int LocalDate::dayOfYear() const {
    int n = day;
    for (int m = 1; m < month; ++m) n += daysIn(year, m);
    return n;
}

LocalDate LocalDate::next() const {
    LocalDate d = *this;
    if (++d.day > daysIn(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

std::optional<LocalDate> parseLocalDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Only digits get this far, so stoi meets no sign or blank and cannot throw.
    int year = std::stoi(text.substr(0, 4));
    int month = std::stoi(text.substr(5, 2));
    int day = std::stoi(text.substr(8, 2));
    if (!valid(year, month, day)) return std::nullopt;
    return LocalDate{year, month, day};
}

std::optional<LocalDate> dateFromStamp(long long stamp) {
    // The bounds are the stamps of 0001-01-01 and 9999-12-31, so the narrowing to int below cannot
    // overflow.
    if (stamp < 10101 || stamp > 99991231) return std::nullopt;
    int year = static_cast<int>(stamp / 10000);
    // 20260315 / 100 is 202603, and % 100 leaves month 3.
    int month = static_cast<int>(stamp / 100 % 100);
    int day = static_cast<int>(stamp % 100);
    if (!valid(year, month, day)) return std::nullopt;
    return LocalDate{year, month, day};
}

LocalDate SystemCalendar::today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace services
