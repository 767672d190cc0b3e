#pragma once
// The local calendar date, as the game reads it. Headless runs use a fixed
// date, so that what the game stores from it repeats run after run.

#include <optional>
#include <string>

namespace services {

struct LocalDate {
    int year = 2026;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31

    // 1 to 366.
    int dayOfYear() const;
    // year * 10000 + month * 100 + day, e.g. 20260315: one whole number per date.
    int stamp() const { return year * 10000 + month * 100 + day; }
    // The next calendar day.
    LocalDate next() const;
    bool operator==(const LocalDate&) const = default;
};

// "2026-03-15"; nullopt for anything else, a date that does not exist included.
std::optional<LocalDate> parseLocalDate(const std::string& text);
// A stamp() back to its date; nullopt when it is no date.
std::optional<LocalDate> dateFromStamp(long long stamp);

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual LocalDate today() const = 0;
};

// The system's local date.
class SystemCalendar final : public Calendar {
public:
    LocalDate today() const override;
};

// Always `date` (tests move it on).
class FixedCalendar final : public Calendar {
public:
    explicit FixedCalendar(LocalDate d = {}) : date(d) {}
    LocalDate today() const override { return date; }
    LocalDate date;
};

}  // namespace services
