/*
 * Makes random ids and UTC time texts for events. Each thread draws ids from its own generator, so
 * no lock is needed, and a process-wide fork count tells those generators when to seed again.
 */
#include "platform/services/event_ids.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace services {

namespace {

// A forked child starts with a copy of its parent's generators; each would
// then make the same ids as every other child. The count of forks seen tells
// a generator to seed itself again.
std::atomic<std::uint64_t> forks{0};
// Its initializer registers the handler that runs in the child after a fork; the parent's count
// stays as it was.
const bool forkWatch = [] {
    ::pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); });
    return true;
}();

struct Generator {
    std::mt19937_64 rng;
    // No fork count starts at this value, so the first get() seeds.
    std::uint64_t seededAt = ~std::uint64_t{0};

    std::mt19937_64& get() {
        std::uint64_t now = forks.load(std::memory_order_relaxed);
        // In a forked child the count has moved past the copied seededAt, so the copied state is
        // replaced before any id is drawn from it.
        if (seededAt != now) {
            std::random_device device;
            std::seed_seq seed{device(), device(), device(), device(), device(), device()};
            rng.seed(seed);
            seededAt = now;
        }
        return rng;
    }
};

}  // namespace

std::string makeUuid() {
    (void)forkWatch;
    thread_local Generator generator;
    std::mt19937_64& rng = generator.get();
    std::uint64_t hi = rng();
    std::uint64_t lo = rng();
    // Clears the top four bits of the third group and sets them to 4, so that group reads "4xxx".
    hi = (hi & 0xffffffffffff0fffull) | 0x0000000000004000ull;  // version 4
    // The top two bits become 10, so the fourth group begins with 8, 9, a or b.
    lo = (lo & 0x3fffffffffffffffull) | 0x8000000000000000ull;  // RFC 4122 variant
    // 36 characters and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xffff),
                  static_cast<unsigned>(hi & 0xffff), static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffull));
    return text;
}

bool isUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string isoUtcTime(std::int64_t unixMs) {
    std::int64_t seconds = unixMs / 1000;
    int millis = static_cast<int>(unixMs % 1000);
    // Division rounds toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
    // -1, which become second -1 and 999, or 23:59:59.999 on 1969-12-31.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::int64_t systemUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace services
