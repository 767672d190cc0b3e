#pragma once
// The install id: a random UUID made on the first start and kept in the
// stored preferences. It is the "distinct_id" of every uploaded event and is
// never derived from anything about the player or the device.

#include <string>

namespace engine {
class Preferences;
}

namespace services {

inline constexpr const char* kInstallIdKey = "analytics_install_id";

// The id stored under "analytics_install_id". On the first start, or when the
// stored value is not a UUID, a new one is stored and saved at once; `problem`
// then says what was replaced (empty on a first start).
std::string ensureInstallId(engine::Preferences& prefs, std::string& problem);

}  // namespace services
