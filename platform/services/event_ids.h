#pragma once
// Ids and times of uploaded events: random version-4 UUIDs and ISO 8601 UTC
// times with milliseconds, as analytics servers take them.

#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// A new random UUID ("6f1c…-…"), from a generator seeded once per thread by
// the system's entropy source. Thread-safe.
std::string makeUuid();
// 36 characters of lower- or upper-case hex in the 8-4-4-4-12 layout.
bool isUuid(std::string_view text);
// "2026-01-02T03:04:05.678Z" for milliseconds since the Unix epoch.
std::string isoUtcTime(std::int64_t unixMs);
// Milliseconds since the Unix epoch, by the system clock.
std::int64_t systemUnixMs();

}  // namespace services
